#pragma once
// The usage text the command line prints after a word it cannot take, as the tests of the
// command line in and out of a process expect it byte for byte.
#include <string>

namespace kerneltesting {

inline const std::string usageTail =
    "Correct synthax command line parameters are:\n"
    "  calculate id       : retrieve, calculate and update the object at id\n"
    "  check id           : retrieve the object at id and calculate it verbosely, without "
    "updating it\n"
    "  duplicate id ta de : retrieve the object at id and save it with tag ta and and description "
    "de\n"
    "  enumerators        : list supported enumerators\n"
    "  homotopy id        : perform homotopy run of case id\n"
    "  new ty ta de "
    "'{\"stringOptions\":{\"a\":\"b\",\"c\":\"d\",\"e\":\"f\"},\"integerOptions\":{\"g\":1,\"h\":2}"
    "}'\n"
    "                     : create a new object of type ty with tag ta and description de and the "
    "supplied options\n"
    "  purge              : clean up completely the persistent storage database\n"
    "  remove id          : retrieve and remove the object at id\n"
    "  sensitivity id     : perform sensitivity run of case id\n"
    "  txt id             : retrieve the object at id and recursively print all Q, S and I to "
    "the file <id>.txt\n"
    "  txt id file        : the same into the file named file, .txt appended unless the name holds "
    "it\n"
    "  types              : list supported types\n"
    "  xml id dir         : retrieve the object at id and recursively print all Q, S and I to xml "
    "files in the directory dir\n";

}  // namespace kerneltesting
