// The console-style timing and sound calls.
#include <dos.h>

#include <chrono>
#include <thread>

void delay(int ms) {
  // Window threads go on repainting meanwhile; a negative time is no time.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// There is no PC speaker to drive.
void sound(unsigned) {}
void nosound(void) {}
