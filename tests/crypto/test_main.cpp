// The cipher library's tests run with the library started, as the program starts it. libcrypto,
// the tests' oracle, lets go of its providers at the end, so that a leak check sees only ours.
#include "crypto/Cipher.h"

#include "cryptotestsupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    CipherInitialize();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    CipherFinalize();
    cryptotest::unloadProviders();
    return result;
}
