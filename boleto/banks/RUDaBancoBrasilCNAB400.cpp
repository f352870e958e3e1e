// Banco do Brasil CNAB 400 remittance records and return reading.
#include <algorithm>
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoBrasil.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// The text without the blanks (and control bytes) around it, as Trim would give it.
std::string_view aparado(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string_view(s).substr(b, e - b);
}

// Chooses between the two record layouts: seven characters or more after trimming mean detail type
// 7 and a separate place for the agreement in the header.
bool convenioLongo(const TRUDaCedente& c) {
  const std::string_view v = aparado(c.Convenio);
  return (SoASCII(v.data(), v.size()) ? v.size() : Len(std::string(v))) >= 7;
}


// Returns string literals, so the caller may keep a view of the result and pass its data() on as a
// terminated string. Unlisted occurrences become 01, which also makes the caller write the second
// record with the fine.
const char* codigoMovimento400(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaConcederDesconto: return "31";
    case TO::toRemessaCancelarDesconto: return "32";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtestoBaixa: return "10";
    case TO::toRemessaCancelarInstrucaoProtesto: return "10";
    case TO::toRemessaDispensarJuros: return "11";
    case TO::toRemessaAlterarNomeEnderecoSacado: return "12";
    case TO::toRemessaAlterarNumeroControle: return "08";
    case TO::toRemessaAlterarControleParticipante: return "07";
    case TO::toRemessaAlterarModalidade: return "40";
    case TO::toRemessaDispensarMulta: return "36";
    case TO::toRemessaAlterarPrazoLimiteRecebimento: return "39";
    case TO::toRemessaDispensarPrazoLimiteRecebimento: return "38";
    default: return "01";
  }
}

// An unlisted kind gives an empty text, which the detail record fills up to 00.
const char* especie400(const std::string& e) {
  static const char* const k[][2] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"},
                                     {"LC", "08"}, {"DS", "12"}, {"ND", "13"}};
  const std::string_view v = aparado(e);
  for (const auto& p : k)
    if (v == p[0]) return p[1];
  return "";
}

std::string pp(std::int64_t n) { return PadLeft(std::to_string(n), 2, '0'); }
std::string p2(const std::string& s) { return PadLeft(s, 2, '0'); }
// Tells whether an instruction slot can take v: it is free, or it holds v already.
bool vazioOu(const std::string& s, const std::string& v) { return s.empty() || s == v; }

// 00 and an empty text both mean no instruction; reducing them to one form lets the later tests
// check just for empty.
std::string normalizarInstrucao(const std::string& v) { return v == "00" ? std::string() : Trim(v); }

// True when some message line holds more than blanks.
bool temMensagem(const std::vector<std::string>& mensagem) {
  for (const auto& l : mensagem)
    if (!aparado(l).empty()) return true;
  return false;
}

// Write-off days from the due date to the later of the payment limit and the write-off date.
std::string diasBaixa(const TRUDaTitulo& t, bool registrarOuPrazo) {
  // Blanks, not zeros, stand for no term, both here and when the limit does not fall after the due
  // date.
  if (!registrarOuPrazo) return Replicate(' ', 3);
  rtl::Date limite = std::max(t.Adicionais().DataLimitePagto, t.DataBaixa);
  if (DaySerial(limite) > DaySerial(t.Vencimento())) return IntZero(DaysBetween(t.Vencimento(), limite), 3);
  return Replicate(' ', 3);
}

}  // namespace

void TRUDaBancoBrasil::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const bool longo = convenioLongo(c);
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "identificação do arquivo")
      .PadRight(12, 15, "COBRANCA", "serviço")
      (27, 4, Right(c.Agencia(), 4), "agência")
      .PadRight(31, 1, c.AgenciaDigito, "dígito da agência")
      (32, 8, Right(c.Conta(), 8), "conta")
      .PadRight(40, 1, c.ContaDigito, "dígito da conta");
  // A seven-digit agreement does not fit these six columns. They are filled with zeros, and the
  // number goes to column 130 instead.
  if (longo)
    r(41, 6, '0', "convênio de 6 dígitos");
  else
    r.PadLeft(41, 6, aparado(c.Convenio), "convênio", '0');
  r.PadRight(47, 30, c.Nome, "nome do beneficiário")
      .IntZero(77, 3, Numero, "número do banco")
      .PadRight(80, 15, UpperCase(Nome), "nome do banco")
      (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "data de gravação")
      .IntZero(101, 7, numeroRemessa, "número da remessa");
  if (longo)
    r(108, 22, ' ', "brancos")
        .PadLeft(130, 7, aparado(c.Convenio), "convênio", '0')
        (137, 258, ' ', "brancos");
  else
    r(108, 287, ' ', "brancos");
  // The header opens the file, so its sequence is fixed at 1; details and trailer take theirs from
  // the size of the list.
  r(395, 6, "000001", "sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(std::move(r).Texto(400)));
}

const TRUDaBancoBrasil::TCedenteDetalhe400& TRUDaBancoBrasil::CedenteDetalhe400() {
  const TRUDaCedente& c = Cedente();
  TCedenteDetalhe400& m = cedenteDetalhe400_;
  // The comparison has to cover each assignor field used below, including the agreement, which
  // picks type 1 or 7. A field added to the columns but not here would leave old data in later
  // titles.
  if (m.feito && m.tipoInscricao == c.TipoInscricao && m.cnpjcpf == c.CNPJCPF() && m.agencia == c.Agencia() &&
      m.agenciaDigito == c.AgenciaDigito && m.conta == c.Conta() && m.contaDigito == c.ContaDigito &&
      m.convenio == c.Convenio)
    return m;
  // Cleared before building and set again as the last step, so an exception in between forces a
  // rebuild on the next call.
  m.feito = false;
  const bool longo = convenioLongo(c);
  TRegistroCNAB r(longo ? "detalhe tipo 7" : "detalhe tipo 1", nullptr);
  r(1, 1, longo ? "7" : "1", "tipo de registro")
      (2, 2, c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "01" : "02", "tipo de inscrição do beneficiário")
      .PadLeft(4, 14, fiscal::DocumentoSemMascara(c.CNPJCPF()), "CPF/CNPJ do beneficiário", '0')
      .PadLeft(18, 4, c.Agencia(), "agência", '0')
      .PadRight(22, 1, c.AgenciaDigito, "dígito da agência")
      (23, 8, Right(c.Conta(), 8), "conta")
      .PadRight(31, 1, c.ContaDigito, "dígito da conta");
  m.colunas = std::move(r).Texto(31);
  m.longo = longo;
  m.tipoInscricao = c.TipoInscricao;
  m.cnpjcpf = c.CNPJCPF();
  m.agencia = c.Agencia();
  m.agenciaDigito = c.AgenciaDigito;
  m.conta = c.Conta();
  m.contaDigito = c.ContaDigito;
  m.convenio = c.Convenio;
  m.feito = true;
  return m;
}

void TRUDaBancoBrasil::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  // A reference to the stored member, not a copy; another CedenteDetalhe400 call may change what
  // it shows.
  const TCedenteDetalhe400& cedente = CedenteDetalhe400();
  const bool longo = cedente.longo;
  const int carteira = static_cast<int>(StrToIntDef(t.Carteira(), 0));

  std::string nn, dv;
  // Carteiras 11, 31 and 51 send zeros regardless of the issuer, while 12, 15 and 17 do so unless
  // the client issues. With carteira 17 and tbCliEmite the number is formatted below.
  if (carteira == 11 || carteira == 31 || carteira == 51 ||
      ((carteira == 12 || carteira == 15 || carteira == 17) && c.ResponEmissao != TRUDaResponEmissao::tbCliEmite)) {
    nn = Replicate('0', 20);
    dv = " ";
  } else {
    nn = FormatarNossoNumero(t);
    if (!longo) dv = DigitoDoNossoNumero(nn);  // the long agreement's number has no digit
  }
  const std::string_view movimento = codigoMovimento400(t.OcorrenciaOriginal.Tipo);
  // Besides selecting the second record, this makes the write-off term apply.
  const bool registrar = movimento == "01";

  const char* caracteristica = "     ";
  const int carteiraEstrita = static_cast<int>(StrToInt(t.Carteira()));
  // The kind is taken from the assignor here, whereas the CNAB 240 segment P takes it from the
  // title. Other carteiras and kinds send five blanks.
  if (carteiraEstrita == 11 || carteiraEstrita == 17) {
    switch (c.CaracTitulo) {
      case TRUDaCaracTitulo::tcVinculada: caracteristica = "02VIN"; break;
      case TRUDaCaracTitulo::tcDescontada: caracteristica = "04DSC"; break;
      case TRUDaCaracTitulo::tcVendor: caracteristica = "08VDR"; break;
      default: break;
    }
  }

  // Instructions and protest days.
  std::string i1 = normalizarInstrucao(t.Instrucao1), i2 = normalizarInstrucao(t.Instrucao2);
  // The cleaned values are stored in the title, so a 00 set by the caller turns into an empty
  // text.
  t.Instrucao1 = i1;
  t.Instrucao2 = i2;
  // Two empty slots are equal as well but must pass, hence the test that one of them is filled.
  if ((!i1.empty() || !i2.empty()) && i1 == i2)
    throw ERUDaBoletoException("A Instrução1 não pode ser igual a Instrução2.");
  std::string instrucao, diasProtesto;
  // With 88 present, 06 is blanked out and the days come straight from the title, not from its
  // dates: 88 and 06 give 8800.
  if (i1 == "88" || i2 == "88") {
    if (i1 == "06") i1 = "00";
    if (i2 == "06") i2 = "00";
    t.Instrucao1 = i1;
    t.Instrucao2 = i2;
    diasProtesto = std::to_string(t.DiasDeProtesto());
    instrucao = p2(i1) + p2(i2);
  } else {
    instrucao = p2(i1) + p2(i2);
    if (DaySerial(t.DataProtesto()) > 0 && t.DataProtesto() > t.Vencimento()) {
      diasProtesto = "  ";
      const std::int64_t g = DaysBetween(t.Vencimento(), t.DataProtesto());
      const bool corridos = t.TipoDiasProtesto() == TRUDaTipoDiasIntrucao::diCorridos;
      // p, in calendar or business days, only chooses the branch below; where a number of days is
      // sent, it is g, the calendar distance.
      const std::int64_t p = corridos ? g : DiasUteisEntre(t.Vencimento(), t.DataProtesto());
      // Terms of 3 to 5 days have instructions of their own and leave the days blank: 4 days with
      // both slots empty give 0400. If both slots hold something else, the instructions stay as
      // they were.
      if (p >= 3 && p <= 5) {
        const std::string dp = pp(p);
        if (vazioOu(i1, dp))
          instrucao = dp + (i2 == dp ? std::string("00") : p2(i2));
        else if (vazioOu(i2, dp))
          instrucao = p2(i1) + dp;
      } else {
        if (vazioOu(i1, "06"))
          instrucao = "06" + (i2 == "06" ? std::string("00") : p2(i2));
        else if (vazioOu(i2, "06"))
          instrucao = p2(i1) + "06";
        diasProtesto = std::to_string(g);
      }
      // Runs after the general choice and can move 06 to the second slot. With 10 calendar days
      // and both slots empty, the first line gives 0600 and the second replaces it with 0006; with
      // 06 already in the first slot, it stays there.
      if (corridos && g >= 6 && (vazioOu(i1, "06") || vazioOu(i2, "06"))) {
        if (vazioOu(i1, "06")) instrucao = "06" + p2(i2);
        if (vazioOu(i2, "06") && i1 != "06") instrucao = p2(i1) + "06";
        diasProtesto = std::to_string(g);
      }
    } else if (movimento != "02") {
      diasProtesto = "  ";
    }
    static const int kComPrazo[] = {3, 4, 5, 10, 15, 20, 25, 30, 35, 40, 45};
    auto comPrazo = [](const std::string& s) {
      const auto v = StrToIntDef(s, 0);
      return std::find(std::begin(kComPrazo), std::end(kComPrazo), v) != std::end(kComPrazo);
    };
    // These instructions already state a term in days, so 06 and its separate day count must not
    // go with them. This overrides the result above: 10 and 06 end as 1000 with blank days.
    if (comPrazo(i1) || comPrazo(i2)) {
      if (i1 == "06") i1 = "00";
      if (i2 == "06") i2 = "00";
      t.Instrucao1 = i1;
      t.Instrucao2 = i2;
      diasProtesto = "  ";
      instrucao = p2(i1) + p2(i2);
    }
  }

  std::string dataDesconto = "000000";
  // Without a discount the field is zeros; a discount whose date is unset or not after 1 January
  // 2000 gets 777777 in place of a date.
  if (t.ValorDesconto.isPositive())
    dataDesconto = t.DataDesconto > rtl::Date{2000, 1, 1} ? FormatDate(t.DataDesconto, "ddmmyy") : "777777";

  auto tipoPessoa = [](TRUDaPessoa p) {
    return p == TRUDaPessoa::pFisica ? "01" : p == TRUDaPessoa::pJuridica ? "02" : "00";
  };

  // The observation: the first message line when there is a message, else the guarantor.
  const TRUDaSacadoAvalista& av = std::as_const(t.Sacado()).SacadoAvalista();
  std::string avalista;
  // Points at the guarantor text before it is filled, which works because the same string is
  // changed in place; it stays empty when there is neither message nor guarantor.
  const std::string* observacao = &avalista;
  if (temMensagem(t.Mensagem)) {
    observacao = &t.Mensagem[0];
  } else if (!av.CNPJCPF.empty()) {
    const bool cnpj = av.Pessoa == TRUDaPessoa::pJuridica;
    // The name is cut so that label and document still fit the 40 columns: 21 + 5 + 14 for a CNPJ
    // and 25 + 4 + 11 for a CPF.
    avalista = Copy(av.NomeAvalista, 1, cnpj ? 21 : 25);
    avalista += cnpj ? " CNPJ" : " CPF";
    avalista += av.CNPJCPF;
  }

  const std::string baixa = diasBaixa(t, registrar || movimento == "39");
  // Movement 39 changes the payment term, so the instructions are cleared and the discount date
  // columns carry the days: 30 days give 030000. It needs baixa, computed just above.
  if (movimento == "39") {
    t.Instrucao1 = "00";
    t.Instrucao2 = "00";
    instrucao = "0000";
    dataDesconto = baixa + "000";
  }

  const TRUDaSacado& s = t.Sacado();
  // Negativation days take precedence over protest days in the shared two columns.
  const std::string dias = t.DiasDeNegativacao() > 0 ? PadLeft(std::to_string(t.DiasDeNegativacao()), 2, '0')
                                                     : PadLeft(diasProtesto, 2, '0');
  std::string endereco;
  endereco.reserve(64);
  endereco += aparado(s.Logradouro);
  endereco += ", ";
  endereco += aparado(s.Numero);
  endereco += ", ";
  endereco += aparado(s.Complemento);
  // Each record is an entry of its own in this format, so the list size gives the sequence: after
  // the header the first detail is 2, its fine record 3 and the next detail 4.
  const std::int64_t sequencia = static_cast<std::int64_t>(remessa.size()) + 1;

  TRegistroCNAB d(longo ? "detalhe tipo 7" : "detalhe tipo 1", &t);
  d(1, 31, cedente.colunas, "beneficiário");
  const std::size_t a = longo ? 1 : 0;  // the long agreement takes one more column
  d.PadLeft(32, 6 + a, aparado(c.Convenio), "convênio")
      .PadRight(38 + a, 25, t.SeuNumero, "controle do participante");
  if (longo)
    d.PadLeft(64, 17, nn, "nosso número", '0');
  else
    d.PadLeft(63, 11, nn, "nosso número")(74, 1, dv, "dígito do nosso número");
  // Short layout: number in 63 to 73 and digit in 74. Long layout: number in 64 to 80. The zeros
  // after the variation shrink by the same six columns, so both layouts meet again at column 102.
  const std::size_t b = longo ? 6 : 0;  // and its 17-digit number six more, with no digit
  d(75 + b, 4, "0000", "número da prestação")
      (79 + b, 3, ' ', "brancos")
      (82 + b, 1, av.CNPJCPF.empty() ? " " : "A", "indicativo de sacador")
      (83 + b, 3, ' ', "brancos")
      .PadLeft(86 + b, 3, aparado(c.Modalidade), "variação da carteira", '0')
      (89 + b, 13 - b, '0', "zeros")
      (102, 5, caracteristica, "tipo de cobrança")
      (107, 2, t.Carteira(), "carteira")
      (109, 2, movimento.data(), "comando")
      .PadRight(111, 10, t.NumeroDocumento, "seu número")
      (121, 6, FormatDate(t.Vencimento(), "ddmmyy"), "vencimento")
      .IntZero(127, 13, t.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), "valor do título")
      (140, 3, "001", "número do banco")
      (143, 4, "0000", "prefixo da agência cobradora")
      (147, 1, ' ', "dígito da agência cobradora")
      .PadLeft(148, 2, especie400(t.EspecieDoc), "espécie do título", '0')
      (150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "aceite")
      (151, 6, FormatDate(t.DataDocumento, "ddmmyy"), "data de emissão")
      (157, 4, instrucao, "instruções")
      .IntZero(161, 13, t.ValorMoraJuros.scaled(2, rtl::Rounding::HalfEven), "juros de mora por dia")
      (174, 6, dataDesconto, "data limite do desconto")
      .IntZero(180, 13, t.ValorDesconto.scaled(2, rtl::Rounding::HalfEven), "valor do desconto")
      .IntZero(193, 13, t.ValorIOF.scaled(2, rtl::Rounding::HalfEven), "valor do IOF")
      .IntZero(206, 13, t.ValorAbatimento.scaled(2, rtl::Rounding::HalfEven), "valor do abatimento")
      (219, 2, tipoPessoa(s.Pessoa), "tipo de inscrição do pagador")
      .PadLeft(221, 14, fiscal::DocumentoSemMascara(s.CNPJCPF), "CPF/CNPJ do pagador", '0')
      .PadRight(235, 37, s.NomeSacado, "nome do pagador")
      (272, 3, ' ', "brancos")
      .PadRight(275, 40, endereco, "endereço do pagador")
      .PadRight(315, 12, aparado(s.Bairro), "bairro do pagador")
      .PadLeft(327, 8, Digits(s.CEP), "CEP do pagador")
      .PadRight(335, 15, aparado(s.Cidade), "cidade do pagador")
      .PadRight(350, 2, s.UF, "UF do pagador")
      .PadRight(352, 40, *observacao, "observações")
      (392, 2, dias, "dias para protesto")
      (394, 1, ' ', "branco")
      .IntZero(395, 6, sequencia, "sequencial");

  // Instructions on an existing title consist of the detail alone; only movement 01 goes on to the
  // fine record.
  if (!registrar) {
    remessa.push_back(MaiusculasAcentuadasDoRegistro(std::move(d).Texto(400)));
    return;
  }
  const bool multa = t.PercentualMulta.isPositive();
  TRegistroCNAB m("multa tipo 5", &t);
  // This record is written even without a fine, then with code 9 and a zero date, because it also
  // carries the write-off days. As in CNAB 240, PercentualMulta is the amount when MultaValorFixo
  // is set.
  m(1, 1, "5", "tipo de registro")
      (2, 2, "99", "tipo de serviço")
      (4, 1, multa ? (t.MultaValorFixo ? "1" : "2") : "9", "código da multa")
      (5, 6, multa ? FormatDate(t.DataMulta, "ddmmyy") : std::string("000000"), "data da multa")
      .IntZero(11, 12, t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), "multa")
      (23, 3, baixa, "dias para baixa")
      (26, 369, ' ', "brancos")
      .IntZero(395, 6, sequencia + 1, "sequencial");
  // The detail must be added first: its sequence number was taken from the list size, and the fine
  // record counts one more.
  remessa.push_back(MaiusculasAcentuadasDoRegistro(std::move(d).Texto(400)));
  remessa.push_back(MaiusculasAcentuadasDoRegistro(std::move(m).Texto(400)));
}

void TRUDaBancoBrasil::GerarRegistroTrailler400(TStringList& remessa) {
  TRegistroCNAB r("trailer", nullptr);
  // Counts itself too, so this number equals the total of records in the file.
  r(1, 1, "9", "tipo de registro")(2, 393, ' ', "brancos")
      .IntZero(395, 6, static_cast<std::int64_t>(remessa.size()) + 1, "sequencial");
  remessa.push_back(MaiusculasAcentuadasDoRegistro(std::move(r).Texto(400)));
}

void TRUDaBancoBrasil::LerRetorno400(const TArquivoRetorno& retorno) {
  if (retorno.empty()) return;
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string_view h = retorno[0];
  if (b.LeCedenteRetorno) {
    // The short field tells the two layouts apart: a number other than zero is the agreement
    // itself, while 000000 or blanks send the reading to the seven columns at 150.
    const std::string curto = Trim(Col(h, 41, 6));
    c.Convenio = StrToIntDef(curto, 0) != 0 ? curto : Trim(Col(h, 150, 7));
  }
  // The length of the agreement selects the detail layout, so it must be settled first. With
  // LeCedenteRetorno off, the configured agreement decides.
  LerRetorno400Convenio(retorno, Len(Trim(c.Convenio)) >= 7, {true, true});
}

}  // namespace boleto
