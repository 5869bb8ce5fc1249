// Test programs below the link layer: no program hooks to install.
void InstallTestHooks() {}
