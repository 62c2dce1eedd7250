// A shared library that exports no clap_entry, for the loader's failure path.
extern "C" __attribute__((visibility("default"))) int kit_not_a_plugin() { return 1; }
