/*
 * Draws the frames, captions and value labels of a slip once, and hands back references to the
 * parts whose values change from title to title. A layout takes a band from NovaBanda, wraps it in
 * a Desenho and calls its box helpers, or MontarFicha for a whole grid. Most value labels are
 * empty at that point: the layout's beforePrint handler fills them through the returned references
 * for each title. The band must therefore keep its elements at fixed addresses for as long as the
 * report prints.
 */
#include "boleto/print/Caixas.h"

namespace boleto {

using report::Label;

// The order of calls is the print order, since the first call takes the main detail band and later
// ones append sub-details. Five calls give one detail band and four sub-details.
report::Band& NovaBanda(report::Report& r, double alturaMm) {
  if (!r.main.detail) return r.main.band(report::BandKind::Detail, alturaMm);
  report::Section& s = r.main.addSubDetail();
  // Accepts record 1 and refuses record 2, so the sub-detail stops after one band instead of
  // repeating.
  s.onDataRecord = [](int n) { return n == 1; };
  return s.band(report::BandKind::Detail, alturaMm);
}

// The value label starts 2.6 mm below the top and is h - 2.8 mm high, so h must exceed 2.8: a 7 mm
// box leaves 4.2 mm for the value. Frame and caption are not returned, so a caller cannot hide or
// rename them later.
report::Label& Desenho::caixa(double x, double y, double w, double h, const QString& titulo, double pt,
                              Qt::Alignment al, bool negrito) {
  b.addFrame({x, y, w, h}, 0.2).borders = report::Borders::all(0.2);
  b.addLabel({x + 0.8, y + 0.2, w - 1.6, 2.6}, titulo, 5);
  return b.addLabel({x + 0.8, y + 2.6, w - 1.6, h - 2.8}, {}, pt, negrito, al);
}

report::Label& Desenho::texto(double x, double y, double w, double h, const QString& t, double pt, bool negrito,
                              Qt::Alignment al) {
  return b.addLabel({x, y, w, h}, t, pt, negrito, al);
}

report::Label& Desenho::memo(double x, double y, double w, double h, double pt) {
  Label& l = b.addLabel({x, y, w, h}, {}, pt, false, Qt::AlignLeft | Qt::AlignTop);
  l.wordWrap = true;
  return l;
}

report::Image& Desenho::imagem(double x, double y, double w, double h) {
  report::Image& i = b.addImage({x, y, w, h});
  i.proportional = true;
  return i;
}

report::Barcode& Desenho::codigoBarras(double x, double y, double w, double h) {
  report::Barcode& c = b.addBarcode({x, y, w, h}, report::Symbology::Interleaved2of5);
  c.name = "imgCodigoBarras";
  return c;
}

report::Barcode& Desenho::qrCode(double x, double y, double lado) {
  report::Barcode& q = b.addBarcode({x, y, lado, lado}, report::Symbology::QRCode);
  q.name = "imgQRCodePix";
  return q;
}

void Desenho::linhaCorte(double y, double largura) {
  // Starts at 5 mm because the scissors label takes the first 5 mm, centred on y.
  report::Line& l = b.addHLine(y, 5, largura, 0.2);
  l.style = Qt::DashLine;
  b.addLabel({0, y - 2, 5, 4}, QStringLiteral("✂"), 8);
}

Desenho::Cabecalho Desenho::cabecalho(double x, double y, double w) {
  Cabecalho c{};
  c.logo = &imagem(x, y, 38, 8);
  c.logo->name = "imgLogoBanco";
  b.addVLine(x + 39, y + 1, y + 9, 0.5);
  c.codigoBanco = &texto(x + 39, y + 1, 20, 8, {}, 13, true, Qt::AlignCenter);
  c.codigoBanco->name = "txtCodigoBanco";
  b.addVLine(x + 59, y + 1, y + 9, 0.5);
  c.linha = &texto(x + 60, y + 1, w - 60, 8, {}, 10, true, Qt::AlignRight | Qt::AlignVCenter);
  c.linha->name = "txtLinhaDigitavel";
  return c;
}

// Works down the slip with y as a cursor, so changing one row's height moves all rows below it.
// The fixed rows take 62 mm, to which come alturaInstrucoes and 15 mm with a barcode or 4 mm
// without. The defaults give 62 + 33 + 15 = 110 mm, and the band must be at least o.y plus that
// height.
Ficha MontarFicha(Desenho& d, const OpcoesFicha& o) {
  Ficha f{};
  const double x = o.x, W = o.largura, R = 50, E = W - R, xr = x + E;
  double y = o.y;
  f.topo = d.cabecalho(x, y, W);
  y += 10;
  f.localPagamento = &d.caixa(x, y, E, 8, QStringLiteral("Local de Pagamento"), 7);
  f.vencimento = &d.caixa(xr, y, R, 8, QStringLiteral("Vencimento"), 9, Qt::AlignRight | Qt::AlignVCenter, true);
  y += 8;
  d.caixa(x, y, E, 11, QStringLiteral("Beneficiário"));
  f.beneficiario = &d.texto(x + 0.8, y + 2.6, E - 1.6, 3.6, {}, 7);
  f.enderecoBeneficiario = &d.memo(x + 0.8, y + 6.2, E - 1.6, 4.6, 6);
  f.agenciaCodigo = &d.caixa(xr, y, R, 11, o.rotuloAgencia, 8, Qt::AlignRight | Qt::AlignVCenter);
  y += 11;
  // Both rows of small boxes are cut in sixths of the left column, and the factors of each row
  // must add up to 6: 1 + 1.5 + 1 + 0.8 + 1.7 here, 1 + 0.6 + 0.9 + 1 + 1.3 + 1.2 below.
  const double c = E / 6;
  f.dataDocumento = &d.caixa(x, y, c, 7, QStringLiteral("Data do Documento"));
  f.numeroDocumento = &d.caixa(x + c, y, 1.5 * c, 7, QStringLiteral("Número do Documento"));
  f.especieDoc = &d.caixa(x + 2.5 * c, y, c, 7, QStringLiteral("Espécie Doc."));
  f.aceite = &d.caixa(x + 3.5 * c, y, 0.8 * c, 7, QStringLiteral("Aceite"));
  f.dataProcessamento = &d.caixa(x + 4.3 * c, y, 1.7 * c, 7, QStringLiteral("Data do Processamento"));
  f.nossoNumero = &d.caixa(xr, y, R, 7, QStringLiteral("Nosso Número"), 8, Qt::AlignRight | Qt::AlignVCenter);
  y += 7;
  f.usoBanco = &d.caixa(x, y, c, 7, QStringLiteral("Uso do Banco"));
  // Built from separate parts instead of caixa, because ValidarCIP has to reach the frame and the
  // caption as well as the value.
  f.caixaCip = &d.b.addFrame({x + c, y, 0.6 * c, 7});
  f.caixaCip->borders = report::Borders::all(0.2);
  f.caixaCip->name = "rlCIP";
  f.rotuloCip = &d.texto(x + c + 0.8, y + 0.2, 0.6 * c - 1.6, 2.6, QStringLiteral("CIP"), 5);
  f.rotuloCip->name = "lblCIP";
  f.cip = &d.texto(x + c + 0.8, y + 2.6, 0.6 * c - 1.6, 4.2);
  f.cip->name = "txtCIP";
  f.carteira = &d.caixa(x + 1.6 * c, y, 0.9 * c, 7, QStringLiteral("Carteira"));
  f.especie = &d.caixa(x + 2.5 * c, y, c, 7, QStringLiteral("Espécie"));
  f.quantidade = &d.caixa(x + 3.5 * c, y, 1.3 * c, 7, QStringLiteral("Quantidade"));
  f.valor = &d.caixa(x + 4.8 * c, y, 1.2 * c, 7, QStringLiteral("Valor"));
  f.valorDocumento = &d.caixa(xr, y, R, 7, QStringLiteral("( = ) Valor do Documento"), 9,
                              Qt::AlignRight | Qt::AlignVCenter, true);
  y += 7;
  const double hi = o.alturaInstrucoes;
  d.b.addFrame({x, y, E, hi}).borders = report::Borders::all(0.2);
  f.rotuloInstrucoes = &d.texto(x + 0.8, y + 0.2, E - 1.6, 2.6, o.rotuloInstrucoes, 5);
  // Stops hi mm short of the column's right edge to leave a square for the QR code, whose side is
  // hi - 4: 29 mm when hi is 33.
  f.instrucoes = &d.memo(x + 0.8, y + 3, E - hi - 1.6, hi - 3.4, 7);
  f.instrucoes->name = "mIntrucoes";
  f.qr = &d.qrCode(x + E - hi + 3, y + 3, hi - 4);
  // Five amount boxes share the height of the instructions, 6.6 mm each for 33 mm. Below 14 mm in
  // total their value labels would have no height left.
  const double hr = hi / 5;
  const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
  f.desconto = &d.caixa(xr, y, R, hr, QStringLiteral("( - ) Desconto / Abatimento"), 8, dir);
  f.deducoes = &d.caixa(xr, y + hr, R, hr, QStringLiteral("( - ) Outras Deduções"), 8, dir);
  f.moraMulta = &d.caixa(xr, y + 2 * hr, R, hr, QStringLiteral("( + ) Mora / Multa"), 8, dir);
  f.acrescimos = &d.caixa(xr, y + 3 * hr, R, hr, QStringLiteral("( + ) Outros Acréscimos"), 8, dir);
  f.valorCobrado = &d.caixa(xr, y + 4 * hr, R, hr, QStringLiteral("( = ) Valor Cobrado"), 8, dir);
  y += hi;
  d.caixa(x, y, E, 12, QStringLiteral("Pagador"));
  f.pagador = &d.texto(x + 0.8, y + 2.6, E - 1.6, 3.6, {}, 8, true);
  f.enderecoPagador = &d.memo(x + 0.8, y + 6.2, E - 1.6, 5.6, 7);
  f.cpfCnpj = &d.caixa(xr, y, R, 6, QStringLiteral("CPF / CNPJ"), 8, dir);
  f.codigoBaixa = &d.caixa(xr, y + 6, R, 6, QStringLiteral("Código de Baixa"), 8, dir);
  y += 12;
  d.caixa(x, y, W, 7, QStringLiteral("Beneficiário Final"));
  f.beneficiarioFinal = &d.texto(x + 0.8, y + 2.6, W / 2 - 1.6, 4.2, {}, 7);
  f.enderecoBeneficiarioFinal = &d.texto(x + W / 2, y + 2.6, W / 2 - 1, 4.2, {}, 6);
  y += 7;
  f.autenticacao = &d.texto(xr - 30, y + 0.5, R + 30, 3, o.autenticacao, 6, false, dir);
  if (o.codigoBarras) {
    // Fixed width of 432 report pixels, 5 mm from the left.
    f.codigoBarras = &d.codigoBarras(x + 5, y + 1, 114.3, 13);
    y += 15;
  } else {
    y += 4;
  }
  // Measured from o.y, so a caller that moved the grid down must add its own offset.
  f.altura = y - o.y;
  return f;
}

// The neighbouring boxes do not move, so a hidden box leaves a blank gap in its row.
void ValidarCIP(Ficha& f, bool visivel) {
  f.caixaCip->visible = visivel;
  f.rotuloCip->visible = visivel;
  f.cip->visible = visivel;
}

void MotivosNaoEntrega(Desenho& d, double x, double y, const QString& titulo) {
  d.texto(x, y, 100, 3.5, titulo, 6, true);
  static const char* const motivos[] = {"[   ] Mudou-se",         "[   ] Recusado",
                                        "[   ] Desconhecido",      "[   ] Ausente",
                                        "[   ] Não procurado",     "[   ] Falecido",
                                        "[   ] Não existe nº. indicado", "[   ] Endereço insuficiente",
                                        "[   ] Outros (anotar no verso)"};
  // Fills three columns row by row: i = 5 lands in column 2, row 1, at x + 68 and y + 7.5. The
  // bound must match the length of the array.
  for (int i = 0; i < 9; ++i)
    d.texto(x + (i % 3) * 34, y + 4 + (i / 3) * 3.5, 34, 3.5, QString::fromUtf8(motivos[i]), 6);
}

}  // namespace boleto
