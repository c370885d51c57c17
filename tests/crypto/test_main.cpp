// The cipher library's tests run with the library started, as the program starts it.
#include "crypto/Cipher.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    CipherInitialize();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    CipherFinalize();
    return result;
}
