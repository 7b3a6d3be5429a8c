/* Linked into every program of the sanitized build only. LeakSanitizer names
   a leak by the library that made it; a library closed before the process
   ends (SDL closes the X libraries it opened) leaves only "<unknown module>",
   which no suppression can match. So libraries stay loaded to the end. */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
