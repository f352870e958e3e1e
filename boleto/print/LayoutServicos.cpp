// The services receipt with the title's detail text above the compensation part.
#include "boleto/print/Caixas.h"
#include "boleto/print/RUDaBoletoFCFortes.h"
#include "boleto/print/RUDaBoletoFCFortesFr.h"

namespace boleto {

using F = TRUDaBoletoFCFortesFr;

// Lays the page out once, as a receipt band 140 high and a compensation band 110 high, and gives
// each band a beforePrint hook that fills it from fr.GetTitulo(). The same elements serve one
// title after another, so a hook has to assign each field it shows, even when the value is empty,
// or the previous title's text would stay. The hooks hold a reference to fr and run after this
// function has returned, so the form must still exist when the report is prepared.
void MontarLayoutServicos(F& fr, report::Report& r) {
  r.page = report::PageSetup::a4();
  // The right-hand column starts at 153.2 and is 50 wide, which ends exactly here: 153.2 + 50 =
  // 203.2. A new width means moving that column too.
  constexpr double W = 203.2;
  {
    report::Band& b = NovaBanda(r, 140);
    Desenho d{b};
    Desenho::Cabecalho topo = d.cabecalho(0, 0, 150);
    d.texto(62, 1, 88, 8, QStringLiteral("Recibo do Pagador"), 10, true, Qt::AlignRight | Qt::AlignVCenter);
    d.b.addFrame({153.2, 0, 50, 28}).borders = report::Borders::all(0.2);
    d.texto(154, 0.2, 48, 2.6, QStringLiteral("Logo da Empresa"), 5);
    report::Image& logoEmp = d.imagem(154, 3, 48, 24);
    d.caixa(0, 10, 153.2, 9, QStringLiteral("Beneficiário"));
    report::Label& benef = d.texto(0.8, 12.6, 151, 3, {}, 7);
    report::Label& endBenef = d.texto(0.8, 15.6, 151, 3, {}, 6);
    d.caixa(0, 19, 153.2, 9, QStringLiteral("Pagador"));
    report::Label& pag = d.texto(0.8, 21.6, 151, 3, {}, 7, true);
    report::Label& endPag = d.texto(0.8, 24.6, 151, 3, {}, 6);
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
    report::Label& local = d.caixa(0, 28, 153.2, 7, QStringLiteral("Local de Pagamento"), 7);
    report::Label& venc = d.caixa(153.2, 28, 50, 7, QStringLiteral("Vencimento"), 9, dir, true);
    // The widths of this row have to add up to the start of the right-hand column: 38 + 40 + 25 +
    // 20 + 30.2 = 153.2.
    report::Label& dataDoc = d.caixa(0, 35, 38, 7, QStringLiteral("Data do Documento"));
    report::Label& numDoc = d.caixa(38, 35, 40, 7, QStringLiteral("Número do Documento"));
    report::Label& esp = d.caixa(78, 35, 25, 7, QStringLiteral("Espécie Doc."));
    report::Label& cart = d.caixa(103, 35, 20, 7, QStringLiteral("Carteira"));
    report::Label& ag = d.caixa(123, 35, 30.2, 7, QStringLiteral("Agencia / Codigo Beneficiário"));
    report::Label& nn = d.caixa(153.2, 35, 50, 7, QStringLiteral("Nosso Número"), 8, dir);
    report::Label& valor = d.caixa(153.2, 42, 50, 7, QStringLiteral("Valor do Documento"), 9, dir, true);
    report::Label& desc = d.caixa(153.2, 49, 50, 7, QStringLiteral("( - ) Desconto / Abatimento"), 8, dir);
    // No reference is kept for this box or the next one, because the hook has no value to put in
    // them.
    d.caixa(153.2, 56, 50, 7, QStringLiteral("( + ) Mora / Multa / Juros"), 8, dir);
    d.caixa(153.2, 63, 50, 7, QStringLiteral("( = ) Valor Cobrado"), 8, dir);
    // The frame runs from 42 to 42 + 85 = 127, where the closing row of boxes begins. The memo
    // inside it ends at 46 + 80 = 126, so a taller memo needs a taller frame and a lower closing
    // row.
    d.b.addFrame({0, 42, 153.2, 85}).borders = report::Borders::all(0.2);
    d.texto(0.8, 42.2, 150, 3.5, QStringLiteral("Detalhamento do Boleto:"), 7, true);
    report::Label& det = d.memo(0.8, 46, 151, 80, 8);
    det.name = "mDetalhamento";
    report::Label& dataDoc2 = d.caixa(0, 127, 38, 7, QStringLiteral("Data do Documento"));
    report::Label& numDoc2 = d.caixa(38, 127, 40, 7, QStringLiteral("Número do Documento"));
    report::Label& proc = d.caixa(78, 127, 35, 7, QStringLiteral("Data do Processamento"));
    report::Label& linha = d.caixa(113, 127, 90.2, 7, QStringLiteral("Linha Digitável"), 8, dir, true);
    report::Label& sh = d.texto(0, 134.5, 80, 2.5, {}, 4);
    d.linhaCorte(138.5, W);
    // topo is captured by value because the local struct is gone when the hook runs; its members
    // point to the elements. The other captures refer to the elements themselves, which must keep
    // their addresses for as long as the report is used.
    b.beforePrint = [&fr, topo, &logoEmp, &benef, &endBenef, &pag, &endPag, &local, &venc, &dataDoc, &numDoc, &esp,
                     &cart, &ag, &nn, &valor, &desc, &det, &dataDoc2, &numDoc2, &proc, &linha, &sh](report::Band&, bool&) {
      TRUDaTitulo& t = fr.GetTitulo();
      const TRUDaCedente& c = fr.Boleto().Cedente();
      const TRUDaSacado& s = t.Sacado();
      fr.PreencherMensagens(t);
      topo.logo->image = fr.LogoBanco();
      topo.codigoBanco->text = Q(fr.CodigoBanco());
      // This logo comes from the file named in the title's own data, so it can differ between
      // titles; a blank name gives a null image.
      logoEmp.image = F::LogoEmpresa(t);
      benef.text = Q(fr.LinhaCedente());
      endBenef.text = Q(c.Logradouro + " " + c.NumeroRes + " " + c.Complemento + "  CEP: " + c.CEP + ",  " + c.Bairro +
                        ", " + c.Cidade + " " + c.UF);
      pag.text = Q(s.NomeSacado + "  " + (s.Pessoa == TRUDaPessoa::pJuridica ? "CNPJ: " : "CPF: ") +
                   F::FormatarCPFCNPJ(s.CNPJCPF));
      endPag.text = Q(s.Logradouro + " " + s.Numero + s.Complemento + "  CEP: " + s.CEP + ", " + s.Bairro + ", " +
                      s.Cidade + " " + s.UF);
      local.text = Q(t.LocalPagamento());
      venc.text = Q(F::Vencimento(t));
      nn.text = Q(fr.NossoNumero(t));
      valor.text = Q(F::MoedaRegional(t.ValorDocumento()));
      // MoedaRegional returns an empty text for zero, so a title without a discount leaves the box
      // blank instead of printing 0,00.
      desc.text = Q(F::MoedaRegional(t.ValorDesconto));
      // The date and number appear in both the upper and the closing row, and the chained
      // assignments keep the two copies equal.
      dataDoc.text = dataDoc2.text = Q(F::Data(t.DataDocumento));
      numDoc.text = numDoc2.text = Q(t.NumeroDocumento);
      esp.text = Q(t.EspecieDoc);
      cart.text = Q(t.Carteira());
      ag.text = Q(fr.CodigoCedente(t));
      det.text = Q(F::Linhas(t.Adicionais().Detalhamento));
      proc.text = Q(F::DataProcessamento(t));
      linha.text = Q(fr.LinhaDigitavel(t));
      sh.text = Q(fr.FrontEnd().SoftwareHouse);
    };
  }
  {
    report::Band& b = NovaBanda(r, 110);
    Desenho d{b};
    OpcoesFicha o;
    o.rotuloAgencia = QStringLiteral("Agência / Código Cedente");
    o.rotuloInstrucoes = QStringLiteral("Instruções - Texto de responsabilidade do beneficiario.");
    o.autenticacao = QStringLiteral("Autenticação - Ficha de Compensação");
    // The hook copies this shared pointer, which keeps the struct of element pointers alive after
    // the function returns.
    auto f = std::make_shared<Ficha>(MontarFicha(d, o));
    // The flag is a constant here and does not come from CIPVisivel(), so the bank's collection
    // type has no influence on this layout.
    ValidarCIP(*f, false);
    // These three elements are hidden at build time, and the hook below assigns nothing to them.
    // Showing one again also means filling it there for each title.
    f->enderecoBeneficiario->visible = false;
    f->beneficiarioFinal->visible = false;
    f->enderecoBeneficiarioFinal->visible = false;
    b.beforePrint = [&fr, f](report::Band&, bool&) {
      TRUDaTitulo& t = fr.GetTitulo();
      const TRUDaSacado& s = t.Sacado();
      // Has to run before ListaMensagens is read below, since it replaces the list with the
      // messages of the current title.
      fr.PreencherMensagens(t);
      Ficha& k = *f;
      k.topo.logo->image = fr.LogoBanco();
      k.topo.codigoBanco->text = Q(fr.CodigoBanco());
      k.topo.linha->text = Q(fr.LinhaDigitavel(t));
      k.codigoBarras->data = fr.CodigoBarras(t);
      k.localPagamento->text = Q(t.LocalPagamento());
      k.vencimento->text = Q(F::Vencimento(t));
      k.beneficiario->text = Q(fr.LinhaCedente());
      k.agenciaCodigo->text = Q(fr.CodigoCedente(t));
      k.dataDocumento->text = Q(F::Data(t.DataDocumento));
      k.numeroDocumento->text = Q(t.NumeroDocumento);
      k.especieDoc->text = Q(t.EspecieDoc);
      k.aceite->text = Q(fr.FrontEnd().TextoAceiteTitulo(t));
      k.dataProcessamento->text = Q(F::DataProcessamento(t));
      k.nossoNumero->text = Q(fr.NossoNumero(t));
      // This layout prints no text in this box; the thermal one takes it from the title's
      // UsoBanco.
      k.usoBanco->text.clear();
      k.carteira->text = Q(t.Carteira());
      k.especie->text = Q(F::Especie(t));
      k.valorDocumento->text = Q(F::MoedaRegional(t.ValorDocumento()));
      // The instructions are added to a copy, so the form's own list keeps only the messages. With
      // two messages, Instrucao1 and Instrucao3 filled and Instrucao2 empty, the box shows four
      // lines: the empty one is skipped and leaves no gap.
      std::vector<std::string> linhas = fr.ListaMensagens;
      for (const std::string* i : {&t.Instrucao1, &t.Instrucao2, &t.Adicionais().Instrucao3})
        if (!i->empty()) linhas.push_back(*i);
      k.instrucoes->text = Q(F::Linhas(linhas));
      // Also sets the visibility of the code, so a title without Pix data prints no symbol even if
      // the one before it had one.
      F::DesenharQRCodePix(*k.qr, t);
      k.pagador->text = Q(s.NomeSacado);
      k.enderecoPagador->text = Q(s.Logradouro + " " + s.Numero + s.Complemento + "\nCEP: " + s.CEP + ", " + s.Bairro +
                                  ", " + s.Cidade + " " + s.UF);
      k.cpfCnpj->text = Q(F::FormatarCPFCNPJ(s.CNPJCPF));
    };
  }
}

}  // namespace boleto
