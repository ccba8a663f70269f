#ifndef TOLLBRIG_OUTPUTPATH_H
#define TOLLBRIG_OUTPUTPATH_H

#include <string>

class RunInputs;

// The directory of an output path: everything before its last "/" or "\",
// "." when it holds neither. "/result.yaml" gives "", so names joined with "/"
// stay at the root.
std::string outputDirectory(const std::string& outFile);

// Prints "Error: Could not write output file '<path>'" on standard error,
// followed by ": " and the reason when one is given; returns 1.
int reportUnwritten(const std::string& path, const std::string& reason);

// Replaces the file at path by text, whole or not at all: the text goes to a
// new file beside it, which then takes its place, with its permissions. Links
// at the end of path are followed. A file that is no regular file, has several
// names or belongs to another user, or whose directory takes no new file, is
// written in place. On failure prints the line of reportUnwritten (without a
// reason when the file cannot be opened) and returns 1, else returns 0.
int writeOutputFile(const std::string& path, const std::string& text);

// Like writeOutputFile for an output of a run, but a path that names one of
// the run's inputs other than mayReplace is not written: prints
// "Error: Could not write output file '<path>': it is the input file '<input>'"
// on standard error and returns 1.
int writeRunOutput(const std::string& path, const std::string& text, const RunInputs& inputs,
                   const std::string& mayReplace = "");

// Like writeRunOutput for a file written beside the result file (the "-o" path),
// but a path that names the result file itself, under this or another name, is
// not written either: prints "Error: Could not write output file '<path>': it is
// the result file '<resultFile>'" on standard error and returns 1.
int writeBesideResult(const std::string& path, const std::string& resultFile,
                      const std::string& text, const RunInputs& inputs);

#endif
