#pragma once

// While one lives, the calling thread is bound by file permissions even when it runs as root: the
// capabilities that bypass them are taken out of its effective set and put back at the end.
class WithoutFileOverride
{
public:
    WithoutFileOverride();
    ~WithoutFileOverride();
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

private:
    unsigned savedEffective[2] = {0, 0};
    bool changed = false;
};
