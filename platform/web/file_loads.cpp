// The page's pictures and sounds are packed into it with the game, and none is
// ever missing or cut short: what the browser's libraries say of a file goes
// to the browser's console. Nothing of Linux's file_loads.cpp is needed here,
// and its IMG_Load is picture_file.cpp's.
