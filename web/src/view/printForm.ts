import { HALF_YEARS, HALF_YEAR_TITLES, type ChoiceForm, type FormStudent } from '../core/types';

function el(tag: string, className: string, text = ''): HTMLElement {
  const e = document.createElement(tag);
  e.className = className;
  if (text) e.textContent = text;
  return e;
}

function line(cells: string[], className: string): HTMLElement {
  const row = el('div', `form-line ${className}`);
  cells.forEach((t, i) => row.append(el('span', `fc fc-${i}`, t)));
  return row;
}

function studentBlock(form: ChoiceForm, s: FormStudent): HTMLElement {
  const block = el('section', 'form-student');
  const top = el('div', 'form-top');
  top.append(el('span', 'form-regulation', s.pruefOrdnung), el('span', 'form-class', s.klasse));
  block.append(top);
  for (const b of [form.bezeichnung1, form.bezeichnung2, form.bezeichnung3]) block.append(el('div', 'form-school', b));
  const heading = el('div', 'form-heading');
  heading.append(el('span', 'form-title', form.heading), el('span', 'form-name', s.nameVorname));
  block.append(heading, el('p', 'form-text', form.counsellingText));
  const head = el('div', 'form-head');
  head.append(el('span', 'form-seq-title', 'Sprachenfolge'));
  head.append(line(['Fach', 'Jahrg.', 'Reihenf.', ...HALF_YEARS.map((h) => HALF_YEAR_TITLES[h]), 'AF'], 'form-columns'));
  block.append(head);
  for (const f of s.subjects)
    block.append(line([f.bezeichnung, f.fsBeginnJg, f.sprachenfolge, ...f.kursart, f.abiturFach], 'form-subject'));
  const foot = el('div', 'form-foot');
  foot.append(line([`Letzte Änderung: ${s.zeitstempel}`, '', 'Kurse', ...s.anzK, s.anzKSumme + ' 1)'], 'form-count'));
  foot.append(line(['', '', 'Wochenstd.', ...s.anzS, s.anzSSumme + ' 2)'], 'form-count'));
  foot.append(el('div', 'form-label', 'Bemerkungen der Schule'), el('p', 'form-small', s.bemerkungen));
  foot.append(el('div', 'form-label', s.infotext));
  for (const t of s.infoMessages) foot.append(el('p', 'form-small', t));
  if (s.belegFehlerMsg) foot.append(el('p', 'form-error', s.belegFehlerMsg));
  const counsel = el('div', 'form-counsel');
  counsel.append(
    el('span', '', `Beratungslehrer: ${s.beratungslehrer}`),
    el('span', '', `Beraten am: ${s.datumBeratung}`),
  );
  foot.append(counsel);
  const sign = el('div', 'form-sign');
  sign.append(el('span', 'form-signature', s.studentSignature));
  if (form.parentSignature) sign.append(el('span', 'form-signature', 'Unterschrift eines Erziehungsberechtigten'));
  foot.append(sign);
  block.append(foot);
  return block;
}

// Lays the choice form out in millimetres on A4 into the print root; the browser prints it
// (or saves it as PDF) while the page itself stays hidden from the printout.
export function renderChoiceForm(root: HTMLElement, form: ChoiceForm): void {
  const blocks = form.students.map((s) => studentBlock(form, s));
  const footer = el('footer', 'form-page-footer');
  footer.append(
    el('div', 'form-printed', form.printedAt),
    el(
      'p',
      '',
      'Schulorganisatorische Gründe können zu einer Änderung der Fachwahl und der Laufbahn führen. Korrekturwünsche können vor jedem Halbjahreswechsel nach Rücksprache mit den Beratungslehrern durchgeführt werden',
    ),
    el('p', '', '1) Anzahl der anrechenbaren Kurse aus der Qualifikationsphase     2) Summe der durchschnittlichen Jahresstunden'),
  );
  root.replaceChildren(...blocks, footer);
}
