// The test documents are built in tests/xml and compiled there into test_xml only; the
// component tests sign and store the same documents, so this executable compiles them too.
#include "tests/xml/NFeFactory.cpp"  // NOLINT(bugprone-suspicious-include)
