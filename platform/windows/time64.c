// The program's own _time64 and its import slot (platform/windows/fixed_time.cpp);
// in C, and apart, so that no header's declaration of _time64 is in sight.
long long pellorix_time64(long long* result);

long long _time64(long long* result) { return pellorix_time64(result); }
long long (*__imp__time64)(long long*) = _time64;
