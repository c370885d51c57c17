// A library named like the feedback library that lacks its export.

extern "C" __attribute__((visibility("default"))) int FeedbackManagerMissing()
{
    return 0;
}
