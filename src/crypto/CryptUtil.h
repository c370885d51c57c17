#pragma once
// The unit CryptUtil of the cipher library, whole: the object base (CryptUtilObjects.h), modules and
// class registries (CryptUtilModules.h), the support routines (CryptUtilRoutines.h), the string
// formats (CryptUtilFormats.h) and TProtection (CryptUtilProtection.h), with the unit's start-up.
//
// Strings are 8-bit byte strings (std::string). Sizes of byte buffers are signed 32-bit; a size of
// 0 or less processes nothing. Objects are used on one thread; only reference counts are atomic.

#include "crypto/CryptUtilFormats.h"
#include "crypto/CryptUtilModules.h"
#include "crypto/CryptUtilObjects.h"
#include "crypto/CryptUtilProtection.h"
#include "crypto/CryptUtilRoutines.h"

// Counted start-up and shut-down of the unit: only the first start and the shut-down that balances
// it do work. The start-up chooses the routines for the processor and registers the string formats;
// a program that never runs it still converts with the built-in formats and the routines that run
// on every processor of its kind.
void CryptUtilInitialize();
void CryptUtilFinalize();
