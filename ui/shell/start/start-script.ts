// Entry of the start script (built as a classic script of its own, see build/startScreen.ts). The
// page names the interface's script in the tag's "data-entry".
import { startPage } from './boot';

void startPage(document.currentScript?.dataset.entry);
