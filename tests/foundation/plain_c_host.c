// Uses the library knowing only identifiers and slot numbers.
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define CHECK(condition) ((condition) ? (void)0 : (fprintf(stderr, "line %d: %s\n", __LINE__, #condition), exit(1)))
#define SLOT(object, number, type) ((type)(*(void***)(object))[number])

typedef struct {
    uint32_t a;
    uint16_t b, c;
    uint8_t d[8];
} Guid;

static const Guid kMemoryBlobStream = {0xBC929960, 0xE736, 0x11D0, {0x9A, 0x93, 0x08, 0x00, 0x09, 0xEC, 0x73, 0x4B}};
static const Guid kIBlobStream = {0xBC92995E, 0xE736, 0x11D0, {0x9A, 0x93, 0x08, 0x00, 0x09, 0xEC, 0x73, 0x4B}};
static const Guid kIClassFactory = {0x00000001, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

typedef int32_t (*GetClassObject)(const Guid*, const Guid*, void**);
typedef int32_t (*CanUnloadNow)(void);
typedef uint32_t (*Release)(void*);
typedef int32_t (*CreateInstance)(void*, void*, const Guid*, void**);
typedef int32_t (*Transfer)(void*, void*, uint32_t, uint32_t*);
typedef int32_t (*Seek)(void*, int64_t, uint32_t, uint64_t*);
typedef int32_t (*GetSize)(void*, uint32_t*);

int main(int argc, char** argv) {
    CHECK(argc == 2);
    void* library = dlopen(argv[1], RTLD_NOW);
    CHECK(library);
    const CanUnloadNow canUnloadNow = (CanUnloadNow)dlsym(library, "DllCanUnloadNow");
    CHECK(dlsym(library, "vemo_SysAllocString") && !dlsym(library, "SysAllocString"));

    void* factory = NULL;
    void* stream = NULL;
    CHECK(((GetClassObject)dlsym(library, "DllGetClassObject"))(&kMemoryBlobStream, &kIClassFactory, &factory) == 0);
    CHECK(SLOT(factory, 3, CreateInstance)(factory, NULL, &kIBlobStream, &stream) == 0);
    SLOT(factory, 2, Release)(factory);

    char text[8] = "slots";
    uint32_t count = 0;
    CHECK(SLOT(stream, 4, Transfer)(stream, text, 5, &count) == 0 && count == 5);
    CHECK(SLOT(stream, 14, GetSize)(stream, &count) == 0 && count == 5);
    CHECK(SLOT(stream, 5, Seek)(stream, 1, 0, NULL) == 0);
    CHECK(SLOT(stream, 3, Transfer)(stream, text, sizeof text, &count) == 0 && count == 4 && !memcmp(text, "lots", 4));

    CHECK(canUnloadNow() == 1);
    CHECK(SLOT(stream, 2, Release)(stream) == 0);
    CHECK(canUnloadNow() == 0);
    CHECK(dlclose(library) == 0);
    CHECK(!dlopen(argv[1], RTLD_NOW | RTLD_NOLOAD));
    return 0;
}
