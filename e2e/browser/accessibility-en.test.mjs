// Every main page in en-US, in both themes: see lib/accessibility.mjs.
import { describeAccessibility } from '../lib/accessibility.mjs';

describeAccessibility('en-US');
