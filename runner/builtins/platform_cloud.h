#pragma once
// The finished cloud request of a platform with a cloud service, turned into the map of the
// cloud asynchronous event. Nothing calls it on this platform.

struct SCloudResult {
    int id = 0;
    int status = 0;  // 0 done, negative failed
    const char* buffer = nullptr;  // the description, then from offset the answer or the error
    int size = 0;
    int offset = 0;
};

constexpr int kCloudEvent = 67;

// Builds the map (id, errorString, resultString, status, description) into *mapOut and answers
// the event number.
int CloudFuncAsync(const SCloudResult& request, int* mapOut);
