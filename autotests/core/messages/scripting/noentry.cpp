// A library in the place of the scripting plug-in that lacks its entry point.
extern "C" __attribute__((visibility("default"))) int lytest_not_the_entry_point()
{
    return 42;
}
