# The program's version, one value for the desktop build and the web build:
# the engine hands it to both front ends.
set(ZAMPO_VERSION 1.0.0)
