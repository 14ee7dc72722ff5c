// Points LeakSanitizer at the project's suppression file (ZYLDOR_LSAN_SUPPRESSIONS, set for every
// test program by zyldor_test); LSAN_OPTIONS from the environment still applies on top. Without a
// sanitizer nothing calls this.
// intercept_tls_get_addr=0: with it on, LeakSanitizer's thread walk reads a stale dynamic-TLS
// range that Mesa's driver leaves behind and crashes at exit (g++ 12's sanitizer, glibc 2.36).
extern "C" const char* __lsan_default_options()
{
    return "intercept_tls_get_addr=0:suppressions=" ZYLDOR_LSAN_SUPPRESSIONS;
}
