// Dates as a German reader expects them, whatever the browser's locale (the core formats its
// own numbers with a decimal comma).

const two = (n: number) => String(n).padStart(2, '0');

// "am 13.12.2026 um 16:05 Uhr"
export function describeTime(iso: string): string {
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return '';
  return `am ${two(d.getDate())}.${two(d.getMonth() + 1)}.${d.getFullYear()} um ${two(d.getHours())}:${two(d.getMinutes())} Uhr`;
}
