#include "rtfplaintext.h"
#include "rtfreader.h"
#include "rtfwriter.h"

#include <QTextDocument>

#include <gtest/gtest.h>

TEST(RtfSmoke, ReadsPlainText)
{
    EXPECT_EQ(rtf::plainText("{\\rtf1 Hello\\par World}"), QStringLiteral("Hello\nWorld"));
}
