/*
 * Writes the Cresol remittance records of the 240 layout on top of the shared TRUDaBancoCresolSCRS
 * behaviour. The header resets the batch sequence, and each title then adds a P and a Q segment,
 * plus an R segment when a further discount or a penalty asks for one. All segments draw their
 * number from the same running counter, so the header must come before the titles and the titles
 * must be generated in file order. Generating a title also writes to it: the payer's person type
 * and, at times, the interest code are filled in.
 */
#include "boleto/banks/RUDaBancoCresol.h"

#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
// Scales to hundredths with half-even rounding, then pads with zeros: 150.00 in 15 positions
// becomes 000000000015000, with no decimal separator.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
std::string brancos(std::size_t n) { return Replicate(' ', n); }
std::string ddmmyyyy(const rtl::Date& d) { return DataOuZeros(d, "ddmmyyyy"); }

// The match is exact and case-sensitive. Several kinds share a code, as DM and DMI both give "02";
// anything unlisted, an empty string included, gives "99".
std::string especie(const std::string& e) {
  static const char* const kEspecies[][2] = {{"CH", "01"},  {"DM", "02"}, {"DMI", "02"}, {"DS", "04"},
                                              {"DSI", "04"}, {"DR", "06"}, {"LC", "07"},  {"NP", "12"},
                                              {"RC", "17"},  {"ND", "19"}, {"BDP", "32"}};
  for (const auto& k : kEspecies)
    if (e == k[0]) return k[1];
  return "99";
}

}  // namespace

// The assignments run after the base constructor, so they replace whatever it set for these
// fields.
TRUDaBancoCresol::TRUDaBancoCresol(TRUDaBanco& owner) : TRUDaBancoCresolSCRS(owner) {
  Nome = "Cresol";
  Numero = 133;
  Digito = 3;
  CodigosMoraAceitos = "012";
  NumeroCorrespondente = 0;
  LayoutVersaoArquivo = 84;
  LayoutVersaoLote = 42;
}

// The batch counter is reset together with the base counters; otherwise a new remittance would
// continue the numbering of the previous one.
void TRUDaBancoCresol::ZerarContadoresRemessa() {
  TRUDaBancoCresolSCRS::ZerarContadoresRemessa();
  FNumeroSequencialRegistroNoLote = 0;
}

// Without a positive percentage the answer is "1", which can still reach the file when segment R
// is written only for a discount.
std::string TRUDaBancoCresol::CodigoMultaTitulo(const TRUDaTitulo& t) { return t.PercentualMulta.isPositive() ? "2" : "1"; }

int TRUDaBancoCresol::DefinePosicaoNossoNumeroRetorno() { return Layout() == TRUDaLayoutRemessa::c240 ? 38 : 71; }

// Uses a dash before the check digit and adds the digit even to an all-zero number, unlike segment
// P.
std::string TRUDaBancoCresol::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoCresol::GerarRegistroHeader240(int numeroRemessa) {
  FNumeroSequencialRegistroNoLote = 0;
  // The destructor puts Nome back after the base call has built its result, and also if that call
  // throws. Without it the header name would stay in the object and show up in later error
  // messages.
  struct Restaurar {
    std::string& nome;
    std::string antes;
    ~Restaurar() { nome = antes; }
  } restaurar{Nome, Nome};
  Nome = "CRESOL CONFEDERAÇÃO";
  return TRUDaBancoClass::GerarRegistroHeader240(numeroRemessa);
}

std::string TRUDaBancoCresol::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaTituloAdicionais& ad = std::as_const(t).Adicionais();
  const TRUDaCedente& c = Cedente();
  TRUDaSacado& s = t.Sacado();
  // The check digit is added only if some digit is not zero. An empty or all-zero number stays
  // bare, and padding then fills the field with zeros.
  const std::string nossoNumero = Digits(t.NossoNumero()).find_first_not_of('0') != std::string::npos
                                      ? t.NossoNumero() + CalcularDigitoVerificador(t)
                                      : t.NossoNumero();
  std::string movimento;
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: movimento = "02"; break;
    case TO::toRemessaConcederAbatimento: movimento = "04"; break;
    case TO::toRemessaCancelarAbatimento: movimento = "05"; break;
    case TO::toRemessaAlterarVencimento: movimento = "06"; break;
    case TO::toRemessaProtestar: movimento = "09"; break;
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: movimento = "10"; break;
    case TO::toRemessaCancelarInstrucaoProtesto: movimento = "11"; break;
    // Any occurrence not listed above is sent as movement "01".
    default: movimento = "01"; break;
  }
  std::string emissao;
  switch (c.ResponEmissao) {
    case TRUDaResponEmissao::tbCliEmite: emissao = "2"; break;
    case TRUDaResponEmissao::tbBancoEmite: emissao = "1"; break;
    case TRUDaResponEmissao::tbBancoReemite: emissao = "3"; break;
    case TRUDaResponEmissao::tbBancoNaoReemite: emissao = "4"; break;
    // Thrown before any segment is started, so a title refused here uses up no sequence number.
    default:
      throw ERUDaBoletoException("Responsável pela emissão do boleto não aceito pelo " + Nome + ": " +
                                 std::string(EnumName(c.ResponEmissao)));
  }
  // Overwrites the caller's person type from the unmasked document length: 11 characters or fewer
  // is a natural person, 14 a company. An empty document counts as a natural person.
  s.Pessoa = Len(fiscal::DocumentoSemMascara(s.CNPJCPF)) <= 11 ? TRUDaPessoa::pFisica : TRUDaPessoa::pJuridica;
  const bool desconto = t.ValorDesconto.isPositive() && !t.DataDesconto.isNull();
  const std::string protesto = t.DiasDeProtesto() > 0 ? "1" : "3";
  const std::string diasProtesto = t.DiasDeProtesto() > 0 ? NumeroSemCorte(t.DiasDeProtesto(), 2) : "00";
  // Fills the interest code only when it is blank and interest is charged; a code already set is
  // kept. "1" stands for a value per day and "2" for a monthly rate.
  if (Trim(t.CodigoMora()).empty() && t.ValorMoraJuros.isPositive()) {
    if (t.CodigoMoraJuros == TRUDaCodigoJuros::cjValorDia)
      t.SetCodigoMora("1");
    else if (t.CodigoMoraJuros == TRUDaCodigoJuros::cjTaxaMensal)
      t.SetCodigoMora("2");
    else
      throw ERUDaBoletoException("Informar CodigoMoraJuros (cjValordia/cjTaxaMensal) !");
  }
  const bool juros = t.ValorMoraJuros.isPositive() && !t.DataMoraJuros.isNull();
  const std::string envio = t.CarteiraEnvio == TRUDaCarteiraEnvio::tceCedente ? "2" : "1";
  const std::string banco = IntZero(Numero, 3);

  // Writes positions 1 to 17, so each segment continues at 18. The number is used before the
  // counter advances: after the header, a first title gets 1 for P and 2 for Q, and R takes 3 if
  // present.
  auto inicio = [&](TRegistroCNAB& r, const char* segmento) {
    r(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")
     (9, 5, IntZero(FNumeroSequencialRegistroNoLote + 1, 5), "Sequencial")(14, 1, segmento, "Segmento")
     (15, 1, " ", "Branco")(16, 2, movimento, "Movimento");
    ++FNumeroSequencialRegistroNoLote;
  };

  TRegistroCNAB p("segmento P", &t);
  inicio(p, "P");
  // The fields follow one another without gaps up to 230 + 11 - 1 = 240, so changing one width
  // means moving every later position.
  p(18, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")(23, 1, "0", "Dígito da agência")
   (24, 12, PadLeft(Digits(c.Conta()), 12, '0'), "Conta")(36, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (37, 1, " ", "Branco")(38, 8, "00000000", "Zeros")(46, 12, PadLeft(nossoNumero, 12, '0'), "Nosso número")
   (58, 1, PadRight(t.Carteira(), 1), "Carteira")(59, 2, "00", "Cadastramento e documento")
   (61, 1, emissao, "Emissão do boleto")(62, 1, envio, "Distribuição")
   (63, 15, PadRight(t.NumeroDocumento, 15), "Número do documento")(78, 8, ddmmyyyy(t.Vencimento()), "Vencimento")
   (86, 15, cents(t.ValorDocumento(), 15), "Valor")(101, 5, "00000", "Agência cobradora")(106, 1, " ", "Branco")
   (107, 2, especie(t.EspecieDoc), "Espécie")(109, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (110, 8, ddmmyyyy(t.DataDocumento), "Data de emissão")(118, 1, PadRight(t.CodigoMora(), 1, '0'), "Código de juros")
   (119, 8, juros ? ddmmyyyy(t.DataMoraJuros) : "00000000", "Data de juros")
   (127, 15, cents(t.ValorMoraJuros, 15), "Juros")(142, 1, TipoDescontoToString(t.TipoDesconto), "Código de desconto")
   (143, 8, desconto ? ddmmyyyy(t.DataDesconto) : "00000000", "Data do desconto")
   (151, 15, t.ValorDesconto.isPositive() ? cents(t.ValorDesconto, 15) : Replicate('0', 15), "Desconto")
   (166, 15, cents(t.ValorIOF, 15), "IOF")(181, 15, cents(t.ValorAbatimento, 15), "Abatimento")
   (196, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")(221, 1, protesto, "Código de protesto")
   (222, 2, diasProtesto, "Prazo de protesto")(224, 1, "0", "Código de baixa")(225, 3, "   ", "Brancos")
   (228, 2, "09", "Moeda")(230, 11, Replicate('0', 11), "Contrato");

  TRegistroCNAB q("segmento Q", &t);
  inicio(q, "Q");
  q(18, 1, s.Pessoa == TRUDaPessoa::pFisica ? "1" : "2", "Tipo de inscrição do pagador")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")
   (34, 40, PadRight(s.NomeSacado, 40), "Nome")
   (74, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (114, 15, PadRight(s.Bairro, 15), "Bairro")(129, 8, PadLeft(s.CEP, 8, '0'), "CEP")
   (137, 15, PadRight(s.Cidade, 15), "Cidade")(152, 2, PadRight(s.UF, 2), "UF")(154, 1, "0", "Avalista")
   (155, 15, Replicate('0', 15), "CNPJ/CPF do avalista")(170, 40, brancos(40), "Nome do avalista")
   (210, 3, "000", "Banco correspondente")(213, 28, brancos(28), "Brancos");
  // Records are joined by a line break with none at the end; the caller gets one string holding
  // two or three records.
  std::string texto = p.Texto(240) + "\r\n" + q.Texto(240);

  const bool sem2 = ad.TipoDesconto2 == TRUDaTipoDesconto::tdNaoConcederDesconto;
  const bool sem3 = ad.TipoDesconto3 == TRUDaTipoDesconto::tdNaoConcederDesconto;
  // Segment R is left out only if both extra discounts are of the "none" type and there is no
  // penalty percentage.
  if (!(sem2 && sem3 && !t.PercentualMulta.isPositive())) {
    // For a discount of the "none" type, a date or value left on the title is ignored and zeros
    // are written.
    auto data = [](bool sem, const rtl::Date& d) { return !sem && !d.isNull() ? ddmmyyyy(d) : "00000000"; };
    auto valor = [](bool sem, rtl::Decimal v) { return !sem && v.isPositive() ? cents(v, 15) : Replicate('0', 15); };
    TRegistroCNAB r("segmento R", &t);
    inicio(r, "R");
    r(18, 1, TipoDescontoToString(ad.TipoDesconto2), "Código do desconto 2")
     (19, 8, data(sem2, ad.DataDesconto2), "Data do desconto 2")(27, 15, valor(sem2, ad.ValorDesconto2), "Desconto 2")
     (42, 1, TipoDescontoToString(ad.TipoDesconto3), "Código do desconto 3")
     (43, 8, data(sem3, ad.DataDesconto3), "Data do desconto 3")(51, 15, valor(sem3, ad.ValorDesconto3), "Desconto 3")
     (66, 1, CodigoMultaTitulo(t), "Código da multa")(67, 8, DataMultaTitulo(t, "ddmmyyyy"), "Data da multa")
     (75, 15, t.PercentualMulta.isPositive() ? NumeroSemCorte(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15),
      "Multa")
     (90, 110, brancos(110), "Brancos")(200, 16, Replicate('0', 16), "Zeros")(216, 1, " ", "Branco")
     (217, 12, Replicate('0', 12), "Zeros")(229, 2, "  ", "Brancos")(231, 1, "0", "Zero")(232, 9, brancos(9), "Brancos");
    texto += "\r\n" + r.Texto(240);
  }
  // Takes the running counter, not this title's share: two titles without segment R leave 4 here.
  QtdRegsLote = static_cast<int>(FNumeroSequencialRegistroNoLote);
  return texto;
}

}  // namespace boleto
