// The texts the page shares with the desktop program's launcher and boxes.

export const applicationTitle = 'Zampo - Vistalunga (Ludoria) Simulator';
export const launcherCaption = 'About Zampo - Vistalunga Screen...';
export const released = 'Released by Tramonto - March 2004';
export const dedicated = 'Dedicated to everyone who kept';
export const inventor = 'a pocket game in their school bag';
export const httpLink = 'https://tramonto.example/zampo';
export const emailLink = 'mailto:zampo@tramonto.example';
export const selectSound = 'Select sound mode:';
export const play = '- PLAY -';
export const soundError = 'Sound folder unproperly installed. Read instructions then reinstall.';
export const aboutCaption = 'About the author...';
export const author = [
  ['My real name:', 'Aldo Ventrella'],
  ['My birthplace:', 'Camporosso'],
  ['My birth date:', '11 June 1971'],
  ['My current occupation:', 'Software engineer'],
  ['My hobby:', 'Building wooden toys'],
];
