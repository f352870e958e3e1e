// Itaú CNAB 400 header, title records and return reading.
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoItau.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// Writes the CNAB 400 remittance for Itaú and reads the bank's return lines back into titles.
// Going out, the header comes first and each title then appends its 400-column lines to the same
// list, whose size supplies the titles' sequence numbers, so lines must be built and appended one
// at a time and in order. Coming back, the header read checks the bank and the assignor, and the
// detail read fills one title from one line. Amounts are whole cents, rounded half to even and
// padded with zeros: 1234.5 in 13 columns is 0000000123450.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// Numbers the line about to be appended: with only the header in the list, the first title line
// gets 000002. Calling it before the previous line has been appended would repeat a number.
std::string seq(const TStringList& remessa) { return IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6); }

// Chooses the record family of a title: these carteiras go out as 61 and 62 lines, the others as
// type 1 with its complements.
bool carteiraDeRegistro61(const std::string& carteira) {
  static const char* const k[] = {"102", "103", "107", "172", "173", "196"};
  const std::string c = Trim(carteira);
  for (const char* x : k)
    if (c == x) return true;
  return false;
}

// The inscription code of positions 2-3: the guarantor's when one is named by document.
std::string codigoInscricao(const TRUDaTitulo& t, const TRUDaCedente& c) {
  const std::string doc = fiscal::DocumentoSemMascara(t.Sacado().SacadoAvalista().CNPJCPF);
  // Decided by length once the mask is removed: 11 digits (CPF) give "3", 14 (CNPJ) give "4" and
  // another length gives "9". Only without a guarantor document does the assignor's own type
  // count.
  if (!doc.empty()) return doc.size() == 11 ? "3" : doc.size() == 14 ? "4" : "9";
  return c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "1" : "2";
}

// Zero and unlisted numbers end differently: 0 becomes "99", while a gap such as 10, or a number
// above 17, becomes "DV".
std::string especieRetorno(int n) {
  switch (n) {
    case 0: return "99";
    case 1: return "DM";
    case 2: return "NP";
    case 3: return "NS";
    case 4: return "ME";
    case 5: return "RC";
    case 6: return "CT";
    case 7: return "CS";
    case 8: return "DS";
    case 9: return "LC";
    case 13: return "ND";
    case 15: return "DD";
    case 16: return "EC";
    case 17: return "PS";
    default: return "DV";
  }
}

std::string enderecoSacado(const TRUDaSacado& s) { return s.Logradouro + " " + s.Numero + " " + s.Complemento; }

}  // namespace

// Has to be the first line appended, because its sequence is a literal 000001 and the titles count
// from the size of the list.
void TRUDaBancoItau::GerarRegistroHeader400(int, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  // Today's date: the file date a return left in the component is not the remittance's.
  const rtl::Date data = DataHoraRemessa().date;
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 4, PadLeft(Digits(c.Agencia()), 4, '0'), "Agência")(31, 2, "00", "Zeros")
   (33, 5, PadLeft(c.Conta(), 5, '0'), "Conta")(38, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (39, 8, Replicate(' ', 8), "Brancos")(47, 30, PadRight(c.Nome, 30), "Nome da empresa")(77, 3, "341", "Banco")
   (80, 15, PadRight(Nome, 15), "Nome do banco")(95, 6, FormatDate(data, "ddmmyy"), "Data de geração")
   (101, 294, Replicate(' ', 294), "Brancos")(395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

// Gives an empty string for a title without messages, and the caller then appends nothing.
// nRegistro is the number of lines already in the list, hence the + 1: after the header and one 61
// line it is 2, and this record gets 000003.
std::string TRUDaBancoItau::MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) {
  if (t.Mensagem.empty()) return {};
  // There are five slots of 69 columns; missing messages become blanks and those past the fifth
  // are not sent.
  auto linha = [&](std::size_t i) { return PadRight(i < t.Mensagem.size() ? t.Mensagem[i] : std::string(), 69); };
  TRegistroCNAB r("mensagens 62", &t);
  r(1, 2, "62", "Identificação")(3, 69, linha(0), "Mensagem 1")(72, 69, linha(1), "Mensagem 2")
   (141, 69, linha(2), "Mensagem 3")(210, 69, linha(3), "Mensagem 4")(279, 69, linha(4), "Mensagem 5")
   (348, 47, Replicate(' ', 47), "Brancos")(395, 6, IntZero(nRegistro + 1, 6), "Sequencial");
  return MaiusculasAcentuadasDoRegistro(r.Texto(400));
}

// Appends the lines of one title in a fixed order: either a 61 with an optional 62, or a type 1
// with an optional type 2 (fine) and type 5 (e-mail, guarantor, further discounts); then a type 3
// if the assignor has a PIX key. A title therefore takes from one to four lines.
void TRUDaBancoItau::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  const std::string oc = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
  const std::string ac = LetraAceiteAN(t);
  const std::string es = DefineEspecieDoc(t);
  const std::string dm = DataJurosMora(t, "ddmmyy");
  const std::string dd = DefineDataDesconto(t, "ddmmyy");
  const std::string ci = codigoInscricao(t, c);
  // Has to name the same party as ci: the guarantor for "3" and "4", otherwise the assignor.
  const std::string id = (ci == "3" || ci == "4") ? fiscal::DocumentoSemMascara(g.CNPJCPF) : c.CNPJCPF();
  const std::string pt = CodigoTipoPessoaSacado(t);
  const std::string gt = CodigoTipoPessoaAvalista(t);
  // This call and the next matter only for their effect on the title, as their results are not
  // used, so they stay ahead of the period and of the records built from the title below.
  DefineCodigoProtesto(t);
  DefineDataProtestoNegativacao(t);
  const std::string pz = PrazoProtestoNegativacao(t);
  // Record 62 does not pass through here: MontaInstrucoesCNAB400 converts its own text.
  auto acrescentar = [&](const TRegistroCNAB& r) { remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400))); };

  if (carteiraDeRegistro61(t.Carteira())) {
    // Only the last character is used, as the check digit; the number itself comes from
    // NossoNumero().
    const std::string nossoNumero = MontarCampoNossoNumero(t);
    TRegistroCNAB r("detalhe 61", &t);
    r(1, 2, "61", "Identificação")(3, 4, PadLeft(Digits(c.Agencia()), 4, '0'), "Agência")(7, 2, "00", "Zeros")
     (9, 5, PadLeft(Digits(c.Conta()), 5, '0'), "Conta")(14, 1, PadRight(c.ContaDigito, 1), "Dígito da conta")
     (15, 3, PadLeft(t.Carteira(), 3), "Carteira")(18, 8, PadLeft(t.NossoNumero(), 8, '0'), "Nosso número")
     (26, 1, Right(nossoNumero, 1), "Dígito do nosso número")(27, 1, "0", "Zero")(28, 4, "R$  ", "Moeda")
     (32, 13, cents(t.ValorDocumento(), 13), "Valor do título")(45, 10, PadRight(t.SeuNumero, 10), "Seu número")
     (55, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(61, 2, PadLeft(es, 2, '0'), "Espécie")
     (63, 1, ac, "Aceite")(64, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
     (70, 2, PadLeft(pt, 2, '0'), "Tipo de inscrição do pagador")
     (72, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")
     (87, 30, PadRight(s.NomeSacado, 30), "Nome do pagador")(117, 9, Replicate(' ', 9), "Brancos")
     (126, 40, PadRight(enderecoSacado(s), 40), "Endereço")(166, 12, PadRight(s.Bairro, 12), "Bairro")
     (178, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")(186, 15, PadRight(s.Cidade, 15), "Cidade")
     (201, 2, PadRight(s.UF, 2), "UF")(203, 30, PadRight(g.NomeAvalista, 30), "Avalista")
     (233, 4, Replicate(' ', 4), "Brancos")(237, 55, PadRight(RemoveAccents(t.LocalPagamento()), 55), "Local de pagamento")
     (292, 55, Replicate(' ', 55), "Brancos")(347, 2, "01", "Tipo de inscrição do avalista")
     // The bank's layout fills this document with zeros on the right.
     (349, 15, PadRight(g.CNPJCPF, 15, '0'), "CNPJ/CPF do avalista")(364, 31, Replicate(' ', 31), "Brancos")
     (395, 6, seq(remessa), "Sequencial");
    acrescentar(r);
    // The size is taken after the 61 line was appended, so it already counts that line.
    std::string mensagens = MontaInstrucoesCNAB400(t, static_cast<int>(remessa.size()));
    if (!mensagens.empty()) remessa.push_back(std::move(mensagens));
  } else {
    TRegistroCNAB r("detalhe tipo 1", &t);
    r(1, 1, "1", "Identificação")(2, 2, PadLeft(ci, 2, '0'), "Código de inscrição")
     (4, 14, PadLeft(fiscal::DocumentoSemMascara(id), 14, '0'), "Número de inscrição")(18, 4, PadLeft(Digits(c.Agencia()), 4, '0'), "Agência")
     (22, 2, "00", "Zeros")(24, 5, PadLeft(Digits(c.Conta()), 5, '0'), "Conta")
     (29, 1, PadRight(c.ContaDigito, 1), "Dígito da conta")(30, 4, Replicate(' ', 4), "Brancos")
     (34, 4, "0000", "Instrução cancelada")(38, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")
     (63, 8, PadLeft(t.NossoNumero(), 8, '0'), "Nosso número")(71, 13, Replicate('0', 13), "Quantidade de moeda")
     (84, 3, PadLeft(t.Carteira(), 3), "Carteira")(87, 21, Replicate(' ', 21), "Uso do banco")(108, 1, "I", "Carteira")
     (109, 2, oc, "Ocorrência")(111, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
     (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
     (140, 3, "341", "Banco")(143, 5, "00000", "Agência cobradora")(148, 2, PadLeft(es, 2, '0'), "Espécie")
     (150, 1, ac, "Aceite")(151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")
     (157, 2, PadLeft(Trim(t.Instrucao1), 2, '0'), "Instrução 1")(159, 2, PadLeft(Trim(t.Instrucao2), 2, '0'), "Instrução 2")
     (161, 13, cents(t.ValorMoraJuros, 13), "Juros de 1 dia")(174, 6, dd, "Desconto até")
     (180, 13, t.ValorDesconto.isPositive() ? cents(t.ValorDesconto, 13) : Replicate('0', 13), "Valor do desconto")
     (193, 13, cents(t.ValorIOF, 13), "Valor do IOF")(206, 13, cents(t.ValorAbatimento, 13), "Abatimento")
     (219, 2, PadLeft(pt, 2, '0'), "Tipo de inscrição do pagador")
     (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
     (235, 30, PadRight(s.NomeSacado, 30), "Nome do pagador")(265, 10, Replicate(' ', 10), "Brancos")
     (275, 40, PadRight(enderecoSacado(s), 40), "Logradouro")(315, 12, PadRight(s.Bairro, 12), "Bairro")
     (327, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")(335, 15, PadRight(s.Cidade, 15), "Cidade")
     (350, 2, PadRight(s.UF, 2), "UF")(352, 30, PadRight(g.NomeAvalista, 30), "Sacador/avalista")
     (382, 4, Replicate(' ', 4), "Brancos")(386, 6, dm, "Data de mora")(392, 2, pz, "Prazo")(394, 1, " ", "Branco")
     (395, 6, seq(remessa), "Sequencial");
    acrescentar(r);
    if (t.PercentualMulta.isPositive()) {
      TRegistroCNAB m("multa tipo 2", &t);
      // The code tells how to read the amount, "1" as a fixed value and "2" as a percentage. Both
      // have two implied decimals, so 2% is sent as 0000000000200.
      m(1, 1, "2", "Identificação")(2, 1, t.MultaValorFixo ? "1" : "2", "Código da multa")
       (3, 8, DataOuZeros(t.DataMulta, "ddmmyyyy"), "Data da multa")
       (11, 13, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 13), "Multa")(24, 371, Replicate(' ', 371), "Brancos")
       (395, 6, seq(remessa), "Sequencial");
      acrescentar(m);
    }
    if (!s.Email.empty() || !g.CNPJCPF.empty()) {
      // In this record an absent discount is left blank, date and amount alike, whereas type 1
      // fills a missing discount amount with zeros.
      auto dataSe = [](rtl::Decimal v, const rtl::Date& d) {
        return v.isPositive() ? DataOuZeros(d, "ddmmyy") : Replicate(' ', 6);
      };
      auto valorSe = [](rtl::Decimal v) { return v.isPositive() ? cents(v, 13) : Replicate(' ', 13); };
      TRegistroCNAB e("complemento tipo 5", &t);
      e(1, 1, "5", "Identificação")(2, 120, PadRight(s.Email, 120), "E-mail")
       (122, 2, PadLeft(gt, 2, '0'), "Tipo de inscrição do avalista")
       (124, 14, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 14, '0'), "CNPJ/CPF do avalista")
       (138, 40, PadRight(g.Logradouro + " " + g.Numero + " " + g.Complemento, 40), "Endereço do avalista")
       (178, 12, PadRight(g.Bairro, 12), "Bairro do avalista")(190, 8, PadLeft(Digits(g.CEP), 8, '0'), "CEP do avalista")
       (198, 15, PadRight(g.Cidade, 15), "Cidade do avalista")(213, 2, PadRight(g.UF, 2), "UF do avalista")
       (215, 139, Replicate(' ', 139), "Brancos")(354, 6, dataSe(ad.ValorDesconto2, ad.DataDesconto2), "Data do desconto 2")
       (360, 13, valorSe(ad.ValorDesconto2), "Desconto 2")(373, 6, dataSe(ad.ValorDesconto3, ad.DataDesconto3), "Data do desconto 3")
       (379, 13, valorSe(ad.ValorDesconto3), "Desconto 3")(392, 3, "   ", "Brancos")(395, 6, seq(remessa), "Sequencial");
      acrescentar(e);
    }
  }
  // Placed after the branch so that both record families get it, as the last line of the title.
  if (!c.PIX.Chave.empty()) {
    TRegistroCNAB p("PIX tipo 3", &t);
    p(1, 1, "3", "Identificação")(2, 77, PadRight(c.PIX.Chave, 77), "Chave PIX")
     (79, 64, PadRight(t.QrCode().txId, 64), "TXID")(143, 252, Replicate(' ', 252), "Brancos")
     (395, 6, seq(remessa), "Sequencial");
    acrescentar(p);
  }
}

// Reads the header fields, then validates them, and only afterwards assigns the file data and the
// assignor, so an exception from the checks comes before those assignments. The list must hold at
// least the header line, since retorno[0] is read at once.
void TRUDaBancoItau::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // The default of -1 makes blank or non-numeric bank columns count as a different bank.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string nome = Trim(Col(h, 47, 30));
  const std::string agencia = Trim(Col(h, 27, 4));
  const std::string conta = Trim(Col(h, 33, 5));
  const std::string digito = Col(h, 38, 1);
  // The assignor's document is taken from the first line after the header, not from the header; a
  // file with a header alone gives an empty view here.
  const std::string_view d1 = retorno.size() > 1 ? retorno[1] : std::string_view();
  // The document field covers columns 4-17 for both kinds. An 11-digit CPF sits at its right end,
  // so it starts at column 7 (4 + 14 - 11).
  const bool cpf = StrToIntDef(Col(d1, 2, 2), 0) == 1;
  const std::string documento = Trim(cpf ? Col(d1, 7, 11) : Col(d1, 4, 14));

  ValidarDadosRetorno(agencia, conta, documento, false);
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 109, 5), 0));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  b.DataCreditoLanc = ParseDDMMYY(Col(h, 114, 6));
  // The assignor takes the file's data only when the component is told to read it from
  // the file; otherwise the checks above have matched it and it stays as configured.
  if (b.LeCedenteRetorno) {
    c.TipoInscricao = cpf ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    try {
      c.SetCNPJCPF(documento);
    } catch (const ERUDaBoletoException&) {
      // an invalid document in the file leaves the assignor's as it was
    }
    c.SetAgencia(agencia);
    // The agency columns read above bring four digits and no check digit, so a fixed one is set.
    c.AgenciaDigito = "0";
    c.SetConta(conta);
    c.ContaDigito = Trim(digito);
  }
}

// Record 3 carries the PIX code of the title before it.
void TRUDaBancoItau::LerOutroRegistroRetorno400(char tipo, TRUDaTitulo* t, std::string_view l) {
  // The pointer may be null, in which case the record has no title to go to and is ignored.
  if (tipo == '3' && t != nullptr) t->QrCode().emv = Trim(Col(l, 2, 390));
}

// Fills the title from fixed columns. The occurrence type must be stored before the reasons are
// read, because it decides both where they lie in the line and which table explains them. An
// unlisted or non-numeric occurrence becomes toRetornoOutrasOcorrencias and the rest of the line
// is still read.
void TRUDaBancoItau::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  t.NumeroDocumento = Col(l, 117, 10);
  t.SetCarteira(Col(l, 83, 3));
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  t.Sacado().NomeSacado = Col(l, 325, 30);
  const TO tp = t.OcorrenciaOriginal.Tipo;
  // Zero marks an unused slot, and non-numeric text counts as zero too. The code and its
  // description are pushed together so that the two lists keep matching indexes.
  auto motivo = [&](const std::string& m) {
    const int n = static_cast<int>(StrToIntDef(m, 0));
    if (n == 0) return;
    t.MotivoRejeicaoComando.push_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(tp, n));
  };
  // These three types have a single four-digit reason in columns 302-305, which fits the
  // four-digit keys of their tables.
  if (tp == TO::toRetornoAlegacaoDoSacado || tp == TO::toRetornoInstrucaoCancelada ||
      tp == TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente) {
    motivo(Col(l, 302, 4));
  } else {
    // Up to four two-digit reasons start at columns 378, 380, 382 and 384: "03140000" records 3
    // and 14 and skips the two zeros.
    for (std::size_t p = 378; p <= 384; p += 2) motivo(Col(l, p, 2));
  }
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  t.EspecieDoc = especieRetorno(static_cast<int>(StrToIntDef(Col(l, 174, 2), 0)));
  t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
  t.SetNossoNumero(Col(l, 63, 8));
  t.SetCarteira(Col(l, 83, 3));
  t.CodigoLiquidacao = Col(l, 393, 2);
  t.CodigoLiquidacaoDescricao = CodigoLiquidacao_Descricao(t.CodigoLiquidacao);
  // Non-numeric columns give -1, which cannot be mistaken for a bank number.
  t.Liquidacao.Banco = static_cast<int>(StrToIntDef(Col(l, 166, 3), -1));
  t.Liquidacao.Agencia = Col(l, 169, 4);
  t.Liquidacao.Origem.clear();
  // A zeroed field leaves the credit date of the title as it was; the write-off date below is
  // guarded in the same way.
  if (StrToIntDef(Col(l, 296, 6), 0) != 0) t.DataCredito = ParseDDMMYY(Col(l, 296, 6));
  if (StrToIntDef(Col(l, 111, 6), 0) != 0) t.DataBaixa = ParseDDMMYY(Col(l, 111, 6));
}

}  // namespace boleto
