#pragma once

#include <iosfwd>
#include <optional>
#include <string>

class Model;

// The command line of the `kernel` program: one command per process against the case
// database, its result code left in "id.txt" in the working directory.
namespace Orvan::User {

// Initialises the kernel, performs the one command the arguments name and ends the
// process through quitNow; never returns. Every path ends there, an unexpected exception
// included (its message on standard error, code -93). A wrong call writes the usage text
// to standard error and ends with -1. Before a command that opens the case database the
// configuration file is checked: when it cannot be read, "Can not open configuration
// file: [<path>]" goes to standard error and the run ends with -200.
[[noreturn]] int main(int argc, char** argv);

// Shuts the kernel down, writes the code and a line end to "id.txt" (a failure to write
// it is reported on standard error and changes nothing else) and ends the process with
// the code as exit status when it is negative, else 0.
[[noreturn]] void quitNow(int code);

// The result code of one command line, everything but the initialisation and the end of
// the process.
int runCommand(int argc, char** argv);

// A case id word: an optional sign and decimal digits that fit an int, nothing else.
std::optional<int> parseId(const std::string& word);

// After a calculation of case id that gave 0: when the model recorded errors, one line
// "kernel: case <id> calculated with <n> error(s) recorded: <first>; <second>; ..." to out
// (line breaks inside the messages become blanks); nothing when it recorded none.
void reportRecordedErrors(std::ostream& out, int id, const Model& model);

// The usage text, for the given command line.
std::string usage(int argc, char** argv);

}  // namespace Orvan::User
