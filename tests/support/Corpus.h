#pragma once

// The public sample XPS documents and the findings that sit beside a checkout: documents that
// are not ours to publish, so they live outside the repository and a test that needs them skips
// its case where they are missing. Where they must be there (the CI machine has them), the
// environment variable VELLORA_REQUIRE_SAMPLES=1 turns each missing folder or file into a
// failure of the running test that names it, recorded here, so that no test can pass by
// skipping its regressions.

#include <string>
#include <vector>

namespace testsupport {

// The folder of sample documents (with its minbar/ and malformed/ folders): the environment
// variable VELLORA_XPS_CORPUS when set, else the folder configured at build time. Empty when
// that folder does not exist.
std::string XpsCorpusDir();

// The *.xps files of XpsCorpusDir() + "/" + sub, sorted by name; empty when there are none.
std::vector<std::string> XpsCorpusFiles(const std::string& sub);

// A document that once made the renderer misbehave, kept in the findings folder beside the
// sample documents (XpsCorpusDir() + "/../findings/"). Empty when it is not there.
std::string FindingsFile(const std::string& name);

}  // namespace testsupport
