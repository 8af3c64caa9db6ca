// Angles.txt and Tensor.txt given as text, read as the program reads them.
#include "explorer/files.h"

#include <gtest/gtest.h>

namespace {

// The files as the program writes them, and forms it also reads; a file it would not read.
TEST(ReadFiles, AsTheProgramReadsAnglesAndTensor) {
  explorer::Case c;
  ASSERT_TRUE(
      explorer::read_files("   30.00000       45.00000       60.00000    \r\n",
                           "           2\r\n   10.00000       2.000000       3.000000    \r\n"
                           "2 20 4\r\n3,4,30\r\n",
                           c));
  EXPECT_EQ(c.ITYPE, 2);
  EXPECT_EQ(c.TETA, 30.0f);
  EXPECT_EQ(c.PSI, 60.0f);
  EXPECT_EQ(c.TENS(1, 3), 3.0f);
  EXPECT_EQ(c.TENS(3, 2), 4.0f);
  EXPECT_EQ(c.TENS(3, 3), 30.0f);

  ASSERT_TRUE(explorer::read_files("1\n2\n3\n", "1 junk\n100 -50 20\n", c));
  EXPECT_EQ(c.ITYPE, 1);
  EXPECT_EQ(c.BETA, 2.0f);
  EXPECT_EQ(c.FVEC(2), -50.0f);

  // A strain tensor is saved with its tensorial shears: read as they stand.
  ASSERT_TRUE(explorer::read_files("0 0 0", "3\n1 0.001 0\n0.001 2 0\n0 0 3\n", c));
  EXPECT_EQ(c.ITYPE, 3);
  EXPECT_EQ(c.TENS(1, 2), 0.001f);
  EXPECT_EQ(c.TENS(2, 1), 0.001f);
  EXPECT_EQ(c.TETA, 0.0f);

  const explorer::Case before = c;
  struct {
    const char* angles;
    const char* tensor;
  } const refused[] = {{"", "2\n1 2 3\n1 2 3\n1 2 3\n"},
                       {"30 45", "2\n1 2 3\n1 2 3\n1 2 3\n"},
                       {"30 45 abc", "2\n1 2 3\n1 2 3\n1 2 3\n"},
                       {"30 45 60", "2\n1 2 3\n1 2 3\n"},
                       {"30 45 60", "1 100 0 0\n"},
                       {"30 45 60", "5\n1 2 3\n1 2 3\n1 2 3\n"},
                       {"30 45 60", "4\n1 2 3\n1 2 3\n1 2 3\n"},
                       // The program reads these as strain tensors; the explorer has no
                       // such type.
                       {"30 45 60", "0\n1 2 3\n1 2 3\n1 2 3\n"},
                       {"30 45 60", "-1\n1 2 3\n1 2 3\n1 2 3\n"},
                       {"30 45 60", "-2147483648\n1 2 3\n1 2 3\n1 2 3\n"},
                       {"30 45 60", ""}};
  for (const auto& r : refused) {
    EXPECT_FALSE(explorer::read_files(r.angles, r.tensor, c)) << r.angles << " | " << r.tensor;
    EXPECT_EQ(c.ITYPE, before.ITYPE);
    EXPECT_EQ(c.TETA, before.TETA);
  }
}

}  // namespace
