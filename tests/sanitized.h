// Whether the tests run under AddressSanitizer or ThreadSanitizer, whose
// shadow memory takes more address space than any limit a test sets leaves.
// GCC says so with __SANITIZE_*__, clang with __has_feature.
#ifndef TVX_TESTS_SANITIZED_H
#define TVX_TESTS_SANITIZED_H

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TVX_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TVX_TEST_SANITIZED 1
#endif
#endif
#ifndef TVX_TEST_SANITIZED
#define TVX_TEST_SANITIZED 0
#endif

#endif
