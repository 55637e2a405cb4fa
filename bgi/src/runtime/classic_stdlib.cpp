// itoa, ltoa, ultoa, random(n) and randomize: the stdlib.h calls of the classic compilers.
//
// Each is a weak definition: a program that defines its own call of the same name and signature
// (a common fix for their absence on Linux) links without a duplicate-symbol error, also
// statically, and its definition is the one used.
#include <rastelle_stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>

#define RASTELLE_REPLACEABLE __attribute__((weak))

namespace {

// Digits of magnitude in base radix, most significant first, after an optional minus sign.
char* write_number(unsigned long magnitude, bool negative, char* buffer, int radix) {
  if (buffer == nullptr) return nullptr;
  if (radix < 2 || radix > 36) {
    buffer[0] = '\0';
    return buffer;
  }
  char reversed[sizeof(unsigned long) * CHAR_BIT];
  int count = 0;
  const unsigned long base = static_cast<unsigned long>(radix);
  do {
    reversed[count++] = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  char* out = buffer;
  if (negative) *out++ = '-';
  while (count > 0)
    *out++ = reversed[--count];
  *out = '\0';
  return buffer;
}

// The magnitude of a signed value, correct also for the most negative one.
unsigned long magnitude_of(long value) {
  return value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
}

}  // namespace

RASTELLE_REPLACEABLE char* itoa(int value, char* buffer, int radix) {
  if (radix == 10) return write_number(magnitude_of(value), value < 0, buffer, radix);
  return write_number(static_cast<unsigned int>(value), false, buffer, radix);
}

RASTELLE_REPLACEABLE char* ltoa(long value, char* buffer, int radix) {
  if (radix == 10) return write_number(magnitude_of(value), value < 0, buffer, radix);
  return write_number(static_cast<unsigned long>(value), false, buffer, radix);
}

RASTELLE_REPLACEABLE char* ultoa(unsigned long value, char* buffer, int radix) {
  return write_number(value, false, buffer, radix);
}

RASTELLE_REPLACEABLE int rastelle_random(int n) {
  if (n <= 0) return 0;
  // Scaled rather than taken modulo n, so that every result is equally likely.
  const long long scaled =
      static_cast<long long>(std::rand()) * n / (static_cast<long long>(RAND_MAX) + 1);
  return static_cast<int>(scaled);
}

RASTELLE_REPLACEABLE int random(int n) {
  return rastelle_random(n);
}

long rastelle_c_library_random(void) {
  return ::random();
}

RASTELLE_REPLACEABLE void randomize(void) {
  const auto now = static_cast<unsigned long>(std::time(nullptr));
  const auto pid = static_cast<unsigned long>(getpid());
  std::srand(static_cast<unsigned>(now ^ (pid << 16)));
}
