// Compiled by the layering tests with the include roots that one layer gives the code linking
// it: includes the header named by PROBE_HEADER, which that code may or may not be allowed to see.
#include PROBE_HEADER
