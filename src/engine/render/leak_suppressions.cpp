// The leak checker's list of known leaks in system libraries, for sanitizer builds. Fontconfig
// keeps parts of its parsed configuration to the end of the process, and Mesa's drivers keep
// allocations that outlive their contexts; neither is ours to free. This is the one list of the
// process: add other libraries' known leaks here.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libexpat.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:swrast_dri.so\n"
           "leak:libEGL_mesa.so\n";
}
