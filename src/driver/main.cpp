// VIRAXIAL on the operating system it was built for.
#include "driver/viraxial.h"
#include "platform/system.h"

int main() {
  return driver::run(platform::system());
}
