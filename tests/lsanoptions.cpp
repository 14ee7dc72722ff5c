// Points LeakSanitizer at the project's suppression file (ZYLDOR_LSAN_SUPPRESSIONS, set for every
// test program by zyldor_test); LSAN_OPTIONS from the environment still applies on top. Without a
// sanitizer nothing calls this.
extern "C" const char* __lsan_default_options() { return "suppressions=" ZYLDOR_LSAN_SUPPRESSIONS; }
