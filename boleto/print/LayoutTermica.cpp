// The thermal strip: stub and compensation part of each title on an 80-millimetre
// receipt roll, one after the other, the roll as long as its titles.
#include "boleto/print/Caixas.h"
#include "boleto/print/RUDaBoletoFCFortes.h"
#include "boleto/print/RUDaBoletoFCFortesFr.h"

namespace boleto {

using F = TRUDaBoletoFCFortesFr;

// Builds a single band 150 high that holds both the stub (0 to 40) and the compensation part (41
// to 148), and fills it once for each title. The positions are absolute, so making a box taller
// means moving down everything under it and, past 150, raising the band height as well. As the
// hook keeps a reference to fr, the form has to outlive the preparation of the report.
void MontarLayoutTermica(F& fr, report::Report& r) {
  r.page = report::PageSetup::roll(80);
  // Each row of boxes has to fill this width, which leaves 4 of the 80 for the edges. The first
  // stub row gives 25 + 25 + 26 = 76 and the second 12 + 24 + 20 + 20 = 76.
  constexpr double W = 76;
  report::Band& b = NovaBanda(r, 150);
  Desenho d{b};
  // Stub.
  report::Image& logoCanhoto = d.imagem(0, 0, 30, 7);
  d.texto(31, 0, 45, 4, QStringLiteral("Recibo do Pagador"), 7, true, Qt::AlignRight | Qt::AlignVCenter);
  d.texto(31, 4, 45, 3, QStringLiteral("Autenticar no Verso"), 5, false, Qt::AlignRight | Qt::AlignVCenter);
  report::Label& parcela = d.caixa(0, 7, 25, 6, QStringLiteral("Parcela"));
  report::Label& vencC = d.caixa(25, 7, 25, 6, QStringLiteral("Vencimento"));
  report::Label& agC = d.caixa(50, 7, 26, 6, QStringLiteral("Ag./Cód. Ben."), 6);
  // The currency on the stub is fixed text written once at build time, so the hook needs no
  // reference to it.
  d.caixa(0, 13, 12, 6, QStringLiteral("Esp.")).text = QStringLiteral("R$");
  report::Label& valorC = d.caixa(12, 13, 24, 6, QStringLiteral("(=)Valor do Doc."));
  report::Label& numC = d.caixa(36, 13, 20, 6, QStringLiteral("Núm. Doc."), 6);
  report::Label& nnC = d.caixa(56, 13, 20, 6, QStringLiteral("Nosso Núm."), 6);
  // The hook puts nothing in the three boxes of this row, so their labels are not kept.
  d.caixa(0, 19, 25, 5, QStringLiteral("(-)Desc./Abat."));
  d.caixa(25, 19, 25, 5, QStringLiteral("(+)Mora/Multa"));
  d.caixa(50, 19, 26, 5, QStringLiteral("(=)Valor Cobrado"));
  report::Label& benefC = d.memo(0, 24.5, W, 7, 5);
  report::Label& pagC = d.texto(0, 31.5, W, 3, {}, 6);
  report::Label& orient = d.memo(0, 34.5, W, 4, 5);
  d.linhaCorte(40, W);
  // Compensation part.
  d.texto(0, 41, W, 3, QStringLiteral("Autent.Mecânica - Ficha de Compensação"), 5, false, Qt::AlignRight | Qt::AlignVCenter);
  report::Image& logo = d.imagem(0, 44, 26, 7);
  report::Label& codigo = d.texto(26, 44, 16, 7, {}, 11, true, Qt::AlignCenter);
  report::Label& linha = d.memo(42, 44, 34, 7, 6);
  linha.name = "txtLinhaDigitavel";
  report::Label& local = d.caixa(0, 51, 50, 6, QStringLiteral("Local de Pagamento"), 5);
  report::Label& venc = d.caixa(50, 51, 26, 6, QStringLiteral("Vencimento"), 8, Qt::AlignRight | Qt::AlignVCenter, true);
  // The box spans 57 to 66 and has two texts laid over it: the name from 59.6 to 62.2 and the
  // address from there to 65.8.
  d.caixa(0, 57, 50, 9, QStringLiteral("Beneficiário"));
  report::Label& benef = d.texto(0.8, 59.6, 48, 2.6, {}, 5);
  report::Label& endBenef = d.memo(0.8, 62.2, 48, 3.6, 4);
  report::Label& ag = d.caixa(50, 57, 26, 9, QStringLiteral("Ag./Cód. Ben."), 6);
  // Five columns of the grid end at 50, where the right-hand column begins: here 19 + 19 + 12, and
  // in the next row 10 + 20 + 10 + 10.
  report::Label& dataDoc = d.caixa(0, 66, 19, 6, QStringLiteral("Data do Documento"), 6);
  report::Label& numDoc = d.caixa(19, 66, 19, 6, QStringLiteral("Número do Documento"), 6);
  report::Label& esp = d.caixa(38, 66, 12, 6, QStringLiteral("Espécie Doc."), 6);
  report::Label& nn = d.caixa(50, 66, 26, 6, QStringLiteral("Nosso Núm."), 6);
  report::Label& aceite = d.caixa(0, 72, 10, 6, QStringLiteral("Aceite"), 6);
  report::Label& proc = d.caixa(10, 72, 20, 6, QStringLiteral("Data do Processamento"), 6);
  report::Label& uso = d.caixa(30, 72, 10, 6, QStringLiteral("Uso do Banco"), 6);
  report::Label& cart = d.caixa(40, 72, 10, 6, QStringLiteral("Carteira"), 6);
  report::Label& moeda = d.caixa(50, 72, 8, 6, QStringLiteral("Moeda"), 6);
  report::Label& valor = d.caixa(58, 72, 18, 6, QStringLiteral("( = ) Valor do Documento"), 7, Qt::AlignRight | Qt::AlignVCenter, true);
  // The frame covers 78 to 108 and the memo inside it 79 to 107, which leaves a margin of 1 above
  // and below the instructions.
  d.b.addFrame({0, 78, W, 30}).borders = report::Borders::all(0.2);
  report::Label& instr = d.memo(0.8, 79, W - 1.6, 28, 6);
  instr.name = "mIntrucoes";
  d.caixa(0, 108, W, 10, QStringLiteral("Pagador"));
  report::Label& pag = d.texto(0.8, 110.6, W - 1.6, 3, {}, 6, true);
  report::Label& endPag = d.memo(0.8, 113.6, W - 1.6, 4.2, 5);
  report::Label& cpf = d.caixa(0, 118, W, 5, QStringLiteral("CPF / CNPJ"), 6);
  report::Label& final = d.caixa(0, 123, W, 5, QStringLiteral("Beneficiário Final:"), 6);
  // The bars take the full width, from 129 to 143, and so end just above the software house line
  // at 144.
  report::Barcode& barras = d.codigoBarras(0, 129, W, 14);
  report::Label& sh = d.texto(0, 144, W, 2.5, {}, 4);
  d.linhaCorte(148, W);

  // The captures refer to elements of the band, not to the local variables, so they remain usable
  // after the function returns as long as those elements are not moved or removed.
  b.beforePrint = [&fr, &logoCanhoto, &parcela, &vencC, &agC, &valorC, &numC, &nnC, &benefC, &pagC, &orient, &logo, &codigo,
                   &linha, &local, &venc, &benef, &endBenef, &ag, &dataDoc, &numDoc, &esp, &nn, &aceite, &proc, &uso,
                   &cart, &moeda, &valor, &instr, &pag, &endPag, &cpf, &final, &barras, &sh](report::Band&, bool&) {
    TRUDaTitulo& t = fr.GetTitulo();
    const TRUDaCedente& c = fr.Boleto().Cedente();
    const TRUDaSacado& s = t.Sacado();
    barras.data = fr.CodigoBarras(t);
    linha.text = Q(fr.LinhaDigitavel(t));
    // Refills ListaMensagens for this title; the instructions further down read that list, so the
    // call has to stay ahead of them.
    fr.PreencherMensagens(t);
    // One load of the bank's logo serves both images.
    logo.image = logoCanhoto.image = fr.LogoBanco();
    codigo.text = Q(fr.CodigoBanco());
    const std::string endereco =
        c.Logradouro + " " + c.NumeroRes + " " + c.Complemento + " " + c.Bairro + " " + c.Cidade + " " + c.UF + " " + c.CEP;
    local.text = Q(t.LocalPagamento());
    venc.text = Q(F::Vencimento(t));
    benef.text = Q(fr.LinhaCedente());
    endBenef.text = Q(endereco);
    ag.text = Q(fr.CodigoCedente(t));
    dataDoc.text = Q(F::Data(t.DataDocumento));
    numDoc.text = Q(t.NumeroDocumento);
    esp.text = Q(t.EspecieDoc);
    aceite.text = Q(fr.FrontEnd().TextoAceiteTitulo(t));
    proc.text = Q(F::DataProcessamento(t));
    nn.text = Q(fr.NossoNumero(t));
    uso.text = Q(t.Adicionais().UsoBanco);
    // This is the text the bank class composes for the field, not the title's plain Carteira()
    // that the services layout prints.
    cart.text = Q(fr.Carteira(t));
    moeda.text = Q(F::Especie(t));
    // A value that is not positive gives an empty text, and the stub then shows the same blank
    // because it copies this label.
    valor.text = Q(F::MoedaPositiva(t.ValorDocumento()));
    instr.text = Q(F::Linhas(fr.ListaMensagens));
    pag.text = Q(s.NomeSacado);
    endPag.text = Q(F::EnderecoSacado(s));
    cpf.text = Q(F::FormatarCPFCNPJ(s.CNPJCPF));
    // Empty when the payer has no guarantor name, which clears what an earlier title may have left
    // in the box.
    final.text = Q(F::LinhaAvalista(s));
    // Stub, copied from the compensation part.
    parcela.text = Q(TextoParcela(t));
    // The stub reads the labels just filled, so these copies must come after the assignments
    // above; placed earlier, they would show the previous title's values.
    vencC.text = venc.text;
    agC.text = ag.text;
    valorC.text = valor.text;
    numC.text = numDoc.text;
    nnC.text = nn.text;
    // Name and address share one memo on the stub, as do the payer's name and document in the next
    // line.
    benefC.text = benef.text + QStringLiteral(" ") + endBenef.text;
    pagC.text = pag.text + QStringLiteral(" ") + cpf.text;
    orient.text = Q(fr.Orientacoes());
    sh.text = Q(fr.FrontEnd().SoftwareHouse);
  };
}

}  // namespace boleto
