/* The floor of the program's peak memory: a C program that does nothing,
   linked fully statically like the program, so that no shared library is
   loaded into it. Whatever the program uses beyond this, it uses itself. */
int main(void) {
  return 0;
}
