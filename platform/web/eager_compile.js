//# allFunctionsCalledOnLoad
// Nearly all of the runtime's functions run while the page starts: asked to by
// the line above, the browser compiles them as the script downloads, away from
// the page's thread, and not one by one as each is first called.
