// Every main page in zh-CN, in both themes: see lib/accessibility.mjs.
import { describeAccessibility } from '../lib/accessibility.mjs';

describeAccessibility('zh-CN');
