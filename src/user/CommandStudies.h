#pragma once

// The two study commands of the `kernel` command line. Each reads its definition file in
// the working directory before it opens the case: a file that is missing or malformed
// gives its message on standard error and -92, with nothing run or written.
namespace Orvan::User {

// "sensitivity": the study on case id from "SensitivityInput.xml"; after a successful
// study "SensitivityResults.xml" is rewritten from the returned rows. The study's error
// when negative (after a failure the file keeps what the study last wrote), -84 when the
// results file cannot be written, else the id.
int runSensitivityCommand(int id);

// "homotopy": the homotopy on case id from "Homotopy.xml", its final state stored. The
// homotopy's error when negative, else the id.
int runHomotopyCommand(int id);

}  // namespace Orvan::User
