// Compiled with tsc --strict against the installed package's declarations: a user's TypeScript.
import { ambiguities, classical, convert, Converter, QuilloraError, STANDARDS, type Ambiguity } from 'quillora';

const page: string = classical('床前明月光', { chat: true, perColumn: 3, convert: 's2t' });
const converted: string = convert('头发', 's2twp.json');
const found: Ambiguity[] = ambiguities('面');
const c = new Converter('s2t');
const bytes: Uint8Array = c.feed(new Uint8Array([0xe5]));
const text: string = c.feed('发');
const rest: string | Uint8Array = c.finish();
try {
  convert('x', 'nope' as never);
} catch (error) {
  if (error instanceof QuilloraError) console.log(error.code, error.offset);
}
console.log(page, converted, found[0]?.index, bytes, text, rest, STANDARDS[0]);
