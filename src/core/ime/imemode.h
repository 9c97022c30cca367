// The three input modes of the input method.
#pragma once

/// "chinese": letters build a code; "min" and "max": keys type lower- or upper-case English.
enum class ImeMode { Chinese, Lower, Upper };
