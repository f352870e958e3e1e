// The payment booklet page: stub and compensation part side by side, three per A4 page.
#include "boleto/print/Caixas.h"
#include "boleto/print/RUDaBoletoFCFortes.h"
#include "boleto/print/RUDaBoletoFCFortesFr.h"

namespace boleto {

using F = TRUDaBoletoFCFortesFr;

// "001 /" and "012" of the stub's parcel box.
std::string TextoParcela(const TRUDaTitulo& t) {
  return IntZero(t.Parcela(), 3) + " / " + IntZero(t.TotalParcelas(), 3);
}

// Works in two stages: the boxes are placed once here, and the beforePrint handler fills them from
// the current title each time the band is printed. The handler keeps a reference to `fr`, which
// must therefore outlive the report's printing.
void MontarBoletoCarne(F& fr, report::Report& r) {
  r.page = report::PageSetup::a4();
  // 358 pixels at 96 per inch are 94.7 mm, so three bands take 284.1 of the 297 mm of an A4 page.
  report::Band& b = NovaBanda(r, 94.7);  // 756 x 358 report pixels
  Desenho d{b};
  // Stub boxes are S - 2 = 48 mm wide, the cut line stands at 49 and the compensation part starts
  // at 50; changing S moves all three together.
  const double S = 50;  // stub width
  report::Image& logoCanhoto = d.imagem(0, 0, 38, 8);
  report::Label& parcela = d.caixa(0, 9, S - 2, 7, QStringLiteral("Parcela"));
  report::Label& venc = d.caixa(0, 16, S - 2, 7, QStringLiteral("Vencimento"));
  report::Label& ag = d.caixa(0, 23, S - 2, 7, QStringLiteral("Agência / Código Beneficiário"));
  d.caixa(0, 30, 20, 6, QStringLiteral("Espécie")).text = QStringLiteral("R$");
  // Starts where the 20 mm box before it ends and takes 28 mm, closing the row at the same 48 mm
  // as the others.
  d.caixa(20, 30, S - 22, 6, QStringLiteral("Quantidade"));
  report::Label& valor = d.caixa(0, 36, S - 2, 6, QStringLiteral("( = ) Valor do Documento"));
  // No reference is kept to this box or the two below it, so the handler cannot fill them and they
  // print without a value from the title.
  d.caixa(0, 42, S - 2, 6, QStringLiteral("( - ) Desconto / Abatimento"));
  d.caixa(0, 48, S - 2, 6, QStringLiteral("( + ) Mora / Multa"));
  d.caixa(0, 54, S - 2, 6, QStringLiteral("( = ) Valor Cobrado"));
  report::Label& numDoc = d.caixa(0, 60, S - 2, 6, QStringLiteral("Número Documento"));
  report::Label& nn = d.caixa(0, 66, S - 2, 6, QStringLiteral("Nosso Número"));
  report::Label& benef = d.memo(0, 72.5, S - 2, 8, 5);
  report::Label& pag = d.memo(0, 80.5, S - 2, 3, 6);
  report::Label& cpf = d.texto(0, 83.5, S - 2, 3, {}, 6);
  report::Label& orient = d.memo(0, 86.5, S - 2, 4, 5);
  d.texto(0, 90.5, 25, 3, QStringLiteral("Recibo do Pagador"), 6, true);
  d.texto(25, 90.5, 23, 3, QStringLiteral("Autenticar no Verso"), 6);
  report::Label& sh = d.texto(0, 93, S - 2, 1.7, {}, 4);
  report::Line& corte = b.addVLine(S - 1, 0, 94, 0.2);
  corte.style = Qt::DashLine;

  OpcoesFicha o;
  o.x = S;
  // 756 pixels are 200.025 mm, which leaves 150.025 mm for the compensation part beside the stub.
  o.largura = 756 * 25.4 / 96 - S;
  o.alturaInstrucoes = 17;
  o.rotuloAgencia = QStringLiteral("Agência / Código Beneficiario");
  o.autenticacao = QStringLiteral("Autenticação Mecânica   Ficha de Compensação");
  // Held by a shared_ptr that the handler copies, because the handler runs after this function has
  // returned and a local Ficha would be gone by then.
  auto f = std::make_shared<Ficha>(MontarFicha(d, o));
  ValidarCIP(*f, fr.CIPVisivel());
  f->rotuloInstrucoes->text = QStringLiteral("Instruções (Texto de responsabilidade do beneficiário.)");
  // The handler writes the final beneficiary's name, document and address as one text, so this
  // label gets nearly the full width and the separate address label is hidden.
  f->beneficiarioFinal->rect.setWidth(o.largura - 1.6);
  f->enderecoBeneficiarioFinal->visible = false;

  // The labels are captured by reference to the objects the report holds, not to locals of this
  // function, so they must stay at the same address for as long as the band can print.
  b.beforePrint = [&fr, f, &logoCanhoto, &parcela, &venc, &ag, &valor, &numDoc, &nn, &benef, &pag, &cpf, &orient,
                   &sh](report::Band&, bool&) {
    TRUDaTitulo& t = fr.GetTitulo();
    const TRUDaCedente& c = fr.Boleto().Cedente();
    // Comes before ListaMensagens is read for the instructions further down; moving it below that
    // point could print the instructions without this title's messages.
    fr.PreencherMensagens(t);
    const QImage logo = fr.LogoBanco();
    logoCanhoto.image = logo;
    f->topo.logo->image = logo;
    f->topo.codigoBanco->text = Q(fr.CodigoBanco());
    f->topo.linha->text = Q(fr.LinhaDigitavel(t));
    f->codigoBarras->data = fr.CodigoBarras(t);
    // Built once for both the stub and the compensation part, so the two show the same address.
    const std::string endereco =
        c.Logradouro + " " + c.NumeroRes + " " + c.Complemento + " " + c.Bairro + " " + c.Cidade + " " + c.UF + " " + c.CEP;
    // Stub.
    parcela.text = Q(TextoParcela(t));
    venc.text = Q(F::Data(t.Vencimento()));
    ag.text = Q(fr.CodigoCedente(t));
    valor.text = Q(F::Moeda(t.ValorDocumento()));
    numDoc.text = Q(t.NumeroDocumento);
    nn.text = Q(fr.NossoNumero(t));
    benef.text = Q("Beneficiário: " + c.Nome + " - " + endereco + " " + fr.RotuloDocumentoCedente() + c.CNPJCPF());
    pag.text = Q("Pagador: " + t.Sacado().NomeSacado);
    cpf.text = Q("CPF/CNPJ: " + F::FormatarCPFCNPJ(t.Sacado().CNPJCPF));
    orient.text = Q(fr.Orientacoes());
    sh.text = Q(fr.FrontEnd().SoftwareHouse);
    // Compensation part.
    Ficha& k = *f;
    k.localPagamento->text = Q(t.LocalPagamento());
    // Copied from the stub label, as are the agency, nosso número and amount below; the stub has
    // to be filled first, or these would show the previous title's values.
    k.vencimento->text = venc.text;
    k.beneficiario->text = Q(fr.LinhaCedente());
    k.enderecoBeneficiario->text = Q(endereco);
    k.agenciaCodigo->text = ag.text;
    k.dataDocumento->text = Q(F::Data(t.DataDocumento));
    k.numeroDocumento->text = Q(t.NumeroDocumento);
    k.especieDoc->text = Q(t.EspecieDoc);
    k.aceite->text = Q(fr.FrontEnd().TextoAceiteTitulo(t));
    k.dataProcessamento->text = Q(F::DataProcessamento(t));
    k.nossoNumero->text = nn.text;
    k.usoBanco->text = Q(t.Adicionais().UsoBanco);
    k.cip->text = Q(fr.Boleto().Banco().CIP);
    k.carteira->text = Q(fr.Carteira(t));
    k.especie->text = QStringLiteral("R$");
    k.valorDocumento->text = valor.text;
    k.instrucoes->text = Q(F::Linhas(fr.ListaMensagens));
    F::DesenharQRCodePix(*k.qr, t);
    const TRUDaSacado& s = t.Sacado();
    k.pagador->text = Q(s.NomeSacado);
    k.enderecoPagador->text =
        Q(s.Logradouro + "," + s.Numero + ", " + s.Complemento + ", " + s.Bairro + ", " + s.Cidade + "- " + s.UF + "- " + s.CEP);
    k.cpfCnpj->text = Q(F::FormatarCPFCNPJ(s.CNPJCPF));
    const TRUDaSacadoAvalista& a = s.SacadoAvalista();
    // Without a guarantor name the label is emptied, since the separators and document caption
    // would otherwise print alone. Assigning the empty text also clears what an earlier title left
    // in the reused label.
    k.beneficiarioFinal->text =
        a.NomeAvalista.empty()
            ? QString()
            : Q(a.NomeAvalista + " - " + F::RotuloDocumento(a.Pessoa) + " " + F::FormatarCPFCNPJ(a.CNPJCPF) + " " +
                a.Logradouro + " " + a.Numero + " " + a.Complemento + " - " + a.Bairro + ", " + a.Cidade + " / " + a.UF +
                " - " + a.CEP);
  };
}

}  // namespace boleto
