#pragma once

// Writes the result code, in decimal and a line end, to "id.txt" in the working directory,
// replacing its content. Throws ErrorRunTime when the file cannot be written.
void setIdFile(int code);

// setIdFile(code), then 0 for the caller to hand to the process exit.
int quit(int code);
