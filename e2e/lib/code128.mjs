// Reads a Code 128 symbol back from one row of pixels (true = dark), as a scanner would: bar and
// space widths in modules, six elements a symbol, the check digit verified.

// The standard symbol table: value → bar/space pattern (1 = dark module), 106 is the stop.
const PATTERNS = [
  11011001100, 11001101100, 11001100110, 10010011000, 10010001100, 10001001100, 10011001000, 10011000100,
  10001100100, 11001001000, 11001000100, 11000100100, 10110011100, 10011011100, 10011001110, 10111001100,
  10011101100, 10011100110, 11001110010, 11001011100, 11001001110, 11011100100, 11001110100, 11101101110,
  11101001100, 11100101100, 11100100110, 11101100100, 11100110100, 11100110010, 11011011000, 11011000110,
  11000110110, 10100011000, 10001011000, 10001000110, 10110001000, 10001101000, 10001100010, 11010001000,
  11000101000, 11000100010, 10110111000, 10110001110, 10001101110, 10111011000, 10111000110, 10001110110,
  11101110110, 11010001110, 11000101110, 11011101000, 11011100010, 11011101110, 11101011000, 11101000110,
  11100010110, 11101101000, 11101100010, 11100011010, 11101111010, 11001000010, 11110001010, 10100110000,
  10100001100, 10010110000, 10010000110, 10000101100, 10000100110, 10110010000, 10110000100, 10011010000,
  10011000010, 10000110100, 10000110010, 11000010010, 11001010000, 11110111010, 11000010100, 10001111010,
  10100111100, 10010111100, 10010011110, 10111100100, 10011110100, 10011110010, 11110100100, 11110010100,
  11110010010, 11011011110, 11011110110, 11110110110, 10101111000, 10100011110, 10001011110, 10111101000,
  10111100010, 11110101000, 11110100010, 10111011110, 10111101110, 11101011110, 11110101110, 11010000100,
  11010010000, 11010011100, 1100011101011,
].map(String);
const VALUE_OF = new Map(PATTERNS.map((p, i) => [p, i]));

/** Widths of the alternating dark / light runs between the first and last dark pixel. */
function runs(row) {
  const first = row.indexOf(true);
  const last = row.lastIndexOf(true);
  if (first < 0) throw new Error('no bars in the row');
  const out = [];
  let width = 0;
  let dark = true;
  for (let x = first; x <= last; x++) {
    if (row[x] === dark) width++;
    else {
      out.push(width);
      width = 1;
      dark = !dark;
    }
  }
  out.push(width);
  return out;
}

/** The text a row of pixels encodes, or an error when it is not a valid Code 128 symbol. */
export function decodeCode128(row) {
  const widths = runs(row);
  // The symbol is 11 modules a character plus 2 after the stop's last bar: total modules = 11 n + 2.
  const totalPixels = widths.reduce((a, b) => a + b, 0);
  const characters = (widths.length - 1) / 6; // start, data, check and stop (7 elements) per 6
  const module = totalPixels / (11 * characters + 2);
  const values = [];
  for (let i = 0; i + 6 <= widths.length; i += 6) {
    const elements = widths.slice(i, i === widths.length - 7 ? i + 7 : i + 6);
    const modules = (w) => Math.max(1, Math.round(w / module));
    const pattern = elements.map((w, k) => (k % 2 === 0 ? '1' : '0').repeat(modules(w))).join('');
    const value = VALUE_OF.get(pattern);
    if (value === undefined) throw new Error(`unknown symbol ${pattern} at element ${i}`);
    values.push(value);
    if (value === 106) break;
  }
  if (values.at(-1) !== 106) throw new Error('no stop symbol');
  const data = values.slice(0, -2);
  const check = values.at(-2);
  const sum = data.reduce((s, v, i) => s + v * (i === 0 ? 1 : i), 0) % 103;
  if (sum !== check) throw new Error(`check digit ${check} does not match ${sum}`);
  let set = { 103: 'A', 104: 'B', 105: 'C' }[data[0]];
  if (!set) throw new Error('no start symbol');
  let text = '';
  for (const v of data.slice(1)) {
    if (v === 99) set = 'C';
    else if (v === 100 && set !== 'B') set = 'B';
    else if (v === 101 && set !== 'A') set = 'A';
    else if (set === 'C') text += String(v).padStart(2, '0');
    else if (set === 'B') text += String.fromCharCode(v + 32);
    else text += String.fromCharCode(v < 64 ? v + 32 : v - 64);
  }
  return text;
}
