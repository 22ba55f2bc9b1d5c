// Builds with the address sanitizer only: libraries loaded at run time are never unloaded.
//
// The graphics driver (Mesa's software rasteriser, loaded when the window makes its OpenGL context)
// keeps a few allocations in its own static data and is unloaded when the context goes. The leak
// check at exit then finds that memory unreachable and, the library being gone, cannot name where it
// came from: a report with no module cannot be told apart from a leak of the game, nor suppressed.
// Kept loaded, the driver's memory stays reachable, and whatever a library does leak is named, so
// .ci/lsan.supp can suppress it by library. Nothing of the game depends on unloading a library.
#if defined(__SANITIZE_ADDRESS__)
#define TRISIZE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRISIZE_ASAN 1
#endif
#endif

#ifdef TRISIZE_ASAN
extern "C" int dlclose(void*) { return 0; }
#endif
