// AddressSanitizer: QUARN_ADDRESS_SANITIZER is 1 in a build with the address sanitizer (either compiler), so
// that code can poison memory it keeps or ask the leak checker by hand.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QUARN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARN_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef QUARN_ADDRESS_SANITIZER
#define QUARN_ADDRESS_SANITIZER 0
#endif
