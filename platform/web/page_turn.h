#pragma once

// Hands the page's thread back to the browser for a moment. The start-up and
// the loads are cut into tasks this way, so that none of them holds the page
// (a touch, a paint) for long on a slow phone.
void give_the_page_a_turn();
