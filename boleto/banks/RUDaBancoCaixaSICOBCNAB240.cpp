// Caixa SICOB CNAB 240: file and batch headers, segments P, Q and R of every title,
// trailers, and the return reader.
#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RUDaBancoCaixaSICOB.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;
// Amounts are written as whole cents, zero-filled to n places. A half cent goes to the even
// neighbour, so 10.125 with n = 15 gives 000000000001012.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// A type without a case of its own goes out as 01, the same code as a new title, so a new kind of
// instruction needs its case here or it is sent as an entry.
std::string movimento240(TO tipo) {
  switch (tipo) {
    case TO::toRemessaBaixar: return "02";
    case TO::toRemessaConcederAbatimento: return "04";
    case TO::toRemessaCancelarAbatimento: return "05";
    case TO::toRemessaAlterarVencimento: return "06";
    case TO::toRemessaConcederDesconto: return "07";
    case TO::toRemessaCancelarDesconto: return "08";
    case TO::toRemessaProtestar: return "09";
    case TO::toRemessaCancelarInstrucaoProtesto: return "10";
    case TO::toRemessaDispensarJuros: return "31";
    default: return "01";
  }
}

// The match is exact and case-sensitive: "DM" gives 02, while "dm", an empty text or an unlisted
// species falls through to 99.
std::string especie240(const std::string& e) {
  static const char* const k[][2] = {{"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"},
                                     {"DR", "06"},  {"LC", "07"},  {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"},
                                     {"NCR", "11"}, {"NP", "12"},  {"NPR", "13"}, {"TM", "14"},  {"TS", "15"},
                                     {"NS", "16"},  {"RC", "17"},  {"FAT", "18"}, {"ND", "19"},  {"AP", "20"},
                                     {"ME", "21"},  {"PC", "22"}};
  for (const auto& p : k)
    if (e == p[0]) return p[1];
  return "99";
}

// The two characters fill columns 61 and 62 of segment P with one value: who issues the slip, then
// who delivers it.
std::string emissaoEntrega(TRUDaResponEmissao r) {
  switch (r) {
    case TRUDaResponEmissao::tbBancoEmite: return "11";
    case TRUDaResponEmissao::tbBancoReemite: return "41";
    case TRUDaResponEmissao::tbBancoNaoReemite: return "52";
    default: return "22";  // the assignor prints and delivers (a pre-issued slip too)
  }
}

std::string tipoPessoa(TRUDaPessoa p) {
  switch (p) {
    case TRUDaPessoa::pFisica: return "1";
    case TRUDaPessoa::pJuridica: return "2";
    case TRUDaPessoa::pOutras: return "9";
    default: return "0";
  }
}

// A date given, else the day after the due date (zeros without one).
std::string dataOuDiaSeguinte(const rtl::Date& d, const rtl::Date& vencimento) {
  // A serial of zero or less counts as no date. With no date of its own and a due date of
  // 31/01/2024, the charge starts on 01022024.
  if (DaySerial(d) > 0) return FormatDate(d, "ddmmyyyy");
  return DaySerial(vencimento) > 0 ? FormatDate(vencimento.addDays(1), "ddmmyyyy") : "00000000";
}
}  // namespace

// Returns the file header and the batch header joined in one string, so the pair takes a single
// entry when the caller adds it to the list. The trailer's record counts rest on that.
std::string TRUDaCaixaEconomicaSICOB::GerarRegistroHeader240(int numeroRemessa) {
  const TRUDaCedente& c = Cedente();
  const rtl::DateTime agora = DataHoraRemessa();
  const std::string inscricao = c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "1" : "2";
  const std::string documento = fiscal::DocumentoSemMascara(c.CNPJCPF());
  const std::string agencia4 = PadLeft(Digits(Right(c.Agencia(), 4)), 4, '0');
  // The same assignor code is written in two shapes: here left-aligned and filled with zeros on
  // the right, so 12345678 becomes 12345678000, and below as its last eight characters behind
  // zeros, 000012345678.
  const std::string codigo = PadRight(c.CodigoCedente, 11, '0');
  const std::string agencia5 = PadLeft(Digits(c.Agencia()), 5, '0');
  const std::string codigo12 = PadLeft(Right(c.CodigoCedente, 8), 12, '0');
  // Each call gives the start column, the width, the content and a label for the field. Columns
  // must follow on without gaps: a field starts where the one before it ends.
  TRegistroCNAB a("header de arquivo", nullptr);
  a(1, 3, IntZero(Numero, 3), "Banco")(4, 4, "0000", "Lote")(8, 1, "0", "Tipo de registro")
   (9, 9, Replicate(' ', 9), "Brancos")(18, 1, inscricao, "Tipo de inscrição")
   // The document right-aligned, as in the batch header: a CPF keeps its own digits.
   (19, 14, PadLeft(documento, 14, '0'), "CNPJ/CPF")(33, 4, agencia4, "Agência")(37, 11, codigo, "Código do cedente")
   (48, 1, CalcularDVCedente(true), "Dígito do cedente")(49, 4, Replicate(' ', 4), "Brancos")
   (53, 5, agencia5, "Agência")(58, 1, PadLeft(c.AgenciaDigito, 1, '0'), "Dígito da agência")
   (59, 12, codigo12, "Código do cedente")(71, 1, CalcularDVCedente(false), "Dígito do código")
   (72, 1, CalcularDVAgenciaCedente(true), "Dígito da agência e código")(73, 30, PadRight(c.Nome, 30), "Nome")
   (103, 40, PadRight("CAIXA ECONOMICA FEDERAL", 40), "Nome do banco")(143, 1, "1", "Remessa")
   (144, 8, FormatDateTime(agora, "ddmmyyyy"), "Data de geração")(152, 6, FormatDateTime(agora, "hhnnss"), "Hora")
   (158, 6, IntZero(numeroRemessa, 6), "Sequencial")(164, 3, "030", "Versão do layout")(167, 5, "00000", "Densidade")
   (172, 20, Replicate(' ', 20), "Brancos")
   (192, 20, PadRight(RUDaBoleto().Homologacao ? "REMESSA-TESTE" : "REMESSA-PRODUCAO", 20), "Situação")
   (212, 29, Replicate(' ', 29), "Brancos");
  // The document takes 15 places here against 14 in the file header, so the fields from the agency
  // to the name sit one column further right than their counterparts above.
  TRegistroCNAB l("header de lote", nullptr);
  l(1, 3, "104", "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Tipo de registro")(9, 1, "R", "Operação")
   (10, 2, "01", "Serviço")(12, 2, "00", "Zeros")(14, 3, "020", "Versão do lote")(17, 1, " ", "Branco")
   (18, 1, inscricao, "Tipo de inscrição")(19, 15, PadLeft(documento, 15, '0'), "CNPJ/CPF")(34, 4, agencia4, "Agência")
   (38, 11, codigo, "Código do cedente")(49, 1, PadLeft(CalcularDVCedente(true), 1, '0'), "Dígito do cedente")
   (50, 4, Replicate(' ', 4), "Brancos")(54, 5, agencia5, "Agência")
   (59, 1, PadLeft(c.AgenciaDigito, 1, '0'), "Dígito da agência")(60, 12, codigo12, "Código do cedente")
   (72, 1, CalcularDVCedente(false), "Dígito do código")(73, 1, CalcularDVAgenciaCedente(true), "Dígito da agência")
   (74, 30, PadRight(c.Nome, 30), "Nome")(104, 80, Replicate(' ', 80), "Mensagens")
   (184, 8, IntZero(numeroRemessa, 8), "Número da remessa")(192, 8, FormatDate(agora.date, "ddmmyyyy"), "Data de gravação")
   (200, 8, "00000000", "Data do crédito")(208, 33, Replicate(' ', 33), "Brancos");
  return a.Texto(240) + "\r\n" + l.Texto(240);
}

// Gives the three segments of one title as a single string, with the movement code and the charge
// flags worked out once and shared by them.
std::string TRUDaCaixaEconomicaSICOB::GerarRegistroTransacao240(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  // The position in the list drives the record numbers, three to a title: index 0 takes 1, 2 and
  // 3, index 2 takes 7, 8 and 9. The title must therefore be an element of ListadeBoletos itself,
  // not a copy of one.
  const int i = RUDaBoleto().ListadeBoletos().IndexOf(&t);
  const std::string mov = movimento240(t.OcorrenciaOriginal.Tipo);
  // The composed number with its digit; the long form does not fit the field and is
  // refused rather than cut.
  const std::string nossoNumero = MontarNossoNumeroComposto(t) + CalcularDigitoVerificador(t);
  // Each flag decides both the code and the date of its charge, so that an amount of zero goes out
  // with code 0 and a date of zeros.
  const bool juros = t.ValorMoraJuros.isPositive(), multa = t.PercentualMulta.isPositive(), desconto = t.ValorDesconto.isPositive();
  // Protest and write-off count only when their date is strictly later than the due date, because
  // the layout takes a number of days after it. A date on the due date itself is sent as no
  // protest.
  const bool protesto = DaySerial(t.DataProtesto()) > 0 && t.DataProtesto() > t.Vencimento();
  const bool baixa = DaySerial(t.DataBaixa) != 0 && t.DataBaixa > t.Vencimento();
  // Without a guarantor document the type is forced to 0, whatever Pessoa holds, so that it agrees
  // with the zeros written as the document in segment Q.
  const std::string tipoAvalista = fiscal::DocumentoSemMascara(g.CNPJCPF).empty() ? "0" : tipoPessoa(g.Pessoa);
  // Fills columns 1 to 17, which the three segments have in common; each segment then goes on from
  // column 18.
  auto inicio = [&](TRegistroCNAB& r, int numero, const char* segmento) {
    r(1, 3, "104", "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Tipo de registro")
     (9, 5, NumeroSemCorte(numero, 5), "Sequencial")(14, 1, segmento, "Segmento")(15, 1, " ", "Branco")
     (16, 2, mov, "Movimento");
  };

  TRegistroCNAB p("segmento P", &t);
  inicio(p, 3 * i + 1, "P");
  // Terms are days counted from the due date: due on 10/03 with protest on 15/03 gives code 1 and
  // a term of 5, and no protest gives code 3 and 00. The company's own field falls back to the
  // document number when SeuNumero is blank. Our number is padded only when shorter than 11, which
  // leaves a longer one whole for the field check.
  p(18, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")(23, 1, PadLeft(c.AgenciaDigito, 1, '0'), "Dígito da agência")
   (24, 12, PadLeft(Right(c.CodigoCedente, 8), 12, '0'), "Código do cedente")
   (36, 1, CalcularDVCedente(false), "Dígito do código")(37, 1, CalcularDVAgenciaCedente(false), "Dígito da agência")
   (38, 9, Replicate(' ', 9), "Brancos")
   (47, 11, Len(nossoNumero) < 11 ? PadLeft(nossoNumero, 11, '0') : nossoNumero, "Nosso número")
   (58, 1, "1", "Carteira")(59, 1, "1", "Cadastramento")(60, 1, "2", "Documento")
   (61, 2, emissaoEntrega(c.ResponEmissao), "Emissão e entrega")
   (63, 11, PadRight(t.NumeroDocumento, 11), "Número do documento")(74, 4, Replicate(' ', 4), "Brancos")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents(t.ValorDocumento(), 15), "Valor")
   (101, 5, "00000", "Agência cobradora")(106, 1, "0", "Dígito")(107, 2, PadRight(especie240(t.EspecieDoc), 2), "Espécie")
   (109, 1, LetraAceiteAN(t), "Aceite")(110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Data de emissão")
   (118, 1, juros ? "1" : "0", "Código de juros")
   (119, 8, juros ? dataOuDiaSeguinte(t.DataMoraJuros, t.Vencimento()) : "00000000", "Data de juros")
   (127, 15, cents(t.ValorMoraJuros, 15), "Juros")(142, 1, desconto ? "1" : "0", "Código de desconto")
   (143, 8, desconto ? DataOuZeros(t.DataDesconto, "ddmmyyyy") : "00000000", "Data do desconto")
   (151, 15, cents(t.ValorDesconto, 15), "Desconto")(166, 15, cents(t.ValorIOF, 15), "IOF")
   (181, 15, cents(t.ValorAbatimento, 15), "Abatimento")
   (196, 25, PadRight(Trim(t.SeuNumero).empty() ? t.NumeroDocumento : t.SeuNumero, 25), "Uso da empresa")
   (221, 1, protesto ? "1" : "3", "Código de protesto")
   (222, 2, protesto ? NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2) : "00", "Prazo de protesto")
   (224, 1, baixa ? "1" : "2", "Código de baixa")
   (225, 3, baixa ? NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataBaixa), 3) : "000", "Prazo de baixa")
   (228, 2, "09", "Moeda")(230, 11, Replicate(' ', 11), "Brancos");

  TRegistroCNAB q("segmento Q", &t);
  inicio(q, 3 * i + 2, "Q");
  // Street, number and complement share 40 columns, joined by single spaces. The payer's type
  // comes straight from Pessoa, while the guarantor's has already been tied to the presence of a
  // document.
  q(18, 1, tipoPessoa(s.Pessoa), "Tipo de inscrição do sacado")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do sacado")
   (34, 40, PadRight(s.NomeSacado, 40), "Nome")
   (74, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (114, 15, PadRight(s.Bairro, 15), "Bairro")(129, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")
   (137, 15, PadRight(s.Cidade, 15), "Cidade")(152, 2, PadRight(s.UF, 2), "UF")
   (154, 1, tipoAvalista, "Tipo de inscrição do avalista")
   (155, 15, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 15, '0'), "CNPJ/CPF do avalista")
   (170, 40, PadRight(g.NomeAvalista, 40), "Nome do avalista")(210, 31, Replicate(' ', 31), "Brancos");

  TRegistroCNAB r("segmento R", &t);
  inicio(r, 3 * i + 3, "R");
  // The fine is a percentage with two decimals, not an amount: 2.5 is written as 250 behind zeros.
  // Code 2 goes with it, and without its own date it starts the day after the due date, as
  // interest does.
  r(18, 48, Replicate(' ', 48), "Brancos")(66, 1, multa ? "2" : "0", "Código da multa")
   (67, 8, multa ? dataOuDiaSeguinte(t.DataMulta, t.Vencimento()) : "00000000", "Data da multa")
   (75, 15, IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15), "Multa")(90, 151, Replicate(' ', 151), "Brancos");
  // The three records stay in one string, hence one list entry per title, as the trailer's
  // arithmetic expects.
  return p.Texto(240) + "\r\n" + q.Texto(240) + "\r\n" + r.Texto(240);
}

// Expects the list to hold one entry for the two headers and one for each title, with no trailer
// added yet. Both trailers come back as one string.
std::string TRUDaCaixaEconomicaSICOB::GerarRegistroTrailler240(TStringList& remessa) {
  const std::int64_t c = static_cast<std::int64_t>(remessa.size());
  TRegistroCNAB l("trailer de lote", nullptr);
  // With N titles the list has N + 1 entries, and 3(N + 1) - 1 = 3N + 2 counts the batch header,
  // the segments and this trailer. Two titles give c = 3 and 8 records.
  l(1, 3, "104", "Banco")(4, 4, "0001", "Lote")(8, 1, "5", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, NumeroSemCorte(c * 3 - 1, 6), "Registros do lote")(24, 6, "000000", "Zeros")
   (30, 17, Replicate('0', 17), "Zeros")(47, 23, Replicate(' ', 23), "Brancos")(70, 6, "000000", "Zeros")
   (76, 17, Replicate('0', 17), "Zeros")(93, 148, Replicate(' ', 148), "Brancos");
  TRegistroCNAB a("trailer de arquivo", nullptr);
  // The file count adds the file header and this record to the batch: 3(N + 1) + 1 = 3N + 4, so
  // two titles give 10.
  a(1, 3, "104", "Banco")(4, 4, "9999", "Lote")(8, 1, "9", "Tipo de registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, "000001", "Lotes")(24, 6, NumeroSemCorte(c * 3 + 1, 6), "Registros do arquivo")
   (30, 211, Replicate(' ', 211), "Brancos");
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

// Reads the file header and, when there is one, the batch header. The list must have at least one
// line, since the first is read without a check.
void TRUDaCaixaEconomicaSICOB::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // Column 143 tells the direction: the remittance header writes 1 there and a return carries 2,
  // so a remittance loaded by mistake is refused. A bank field that is not a number becomes -1 and
  // fails too.
  if (StrToIntDef(Col(h, 1, 3), -1) != Numero || Col(h, 143, 1) != "2")
    throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string agencia = Trim(Col(h, 53, 5));
  // Columns 63 to 70 are the last eight of the twelve that the remittance header fills with the
  // zero-padded assignor code.
  const std::string conta = Trim(Col(h, 63, 8));
  const std::string digitoConta = Col(h, 72, 1);
  const std::string nome = Trim(Col(h, 73, 30));
  b.DataArquivo = ParseDDMMYYYY(Col(h, 144, 8));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
  // The batch header (absent from a file of a header alone) carries the document.
  const std::string_view lote = retorno.size() > 1 && Col(retorno[1], 8, 1) == "1" ? retorno[1] : std::string_view();
  // A credit date of zeros or blanks means none was given, and the value already in
  // DataCreditoLanc is kept.
  if (StrToIntDef(Col(lote, 200, 8), 0) != 0) b.DataCreditoLanc = ParseDDMMYYYY(Col(lote, 200, 8));
  const bool fisica = StrToIntDef(Col(lote, 18, 1), 0) == 1;
  // The document field covers columns 19 to 33 and is right-aligned: a CPF is its last 11 places,
  // from column 23, and a CNPJ its last 14.
  const std::string documento = fisica ? Right(Trim(Col(lote, 23, 11)), 11) : Right(Trim(Col(lote, 19, 15)), 14);
  // Called while the assignor still holds its configured data, because the block below may
  // overwrite it.
  ValidarDadosRetorno(agencia, conta, documento);
  if (b.LeCedenteRetorno) {
    c.Nome = nome;
    // Without a batch header there is neither document nor person type to read, so both keep their
    // present values.
    if (!documento.empty()) c.SetCNPJCPF(documento);
    c.SetAgencia(agencia);
    c.AgenciaDigito = "0";
    c.SetConta(conta);
    c.ContaDigito = digitoConta;
    if (!lote.empty()) c.TipoInscricao = fisica ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
  }
}

void TRUDaCaixaEconomicaSICOB::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  // The type is set first because the reason's description below is looked up by it.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0)));
  // Takes the ten places of our number and leaves out column 57, where the remittance puts the
  // check digit.
  t.SetNossoNumero(Col(l, 47, 10));
  t.SeuNumero = Col(l, 59, 11);
  t.SetVencimento(ParseDDMMYYYY(Col(l, 74, 8)));
  t.SetValorDocumento(ValorCentavos(l, 82, 15));
  t.NumeroDocumento = Col(l, 106, 25);
  t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
  const std::string motivo = Col(l, 214, 2);
  // Blank and 00 both mean no reason. Otherwise code and description are pushed together, which
  // keeps the two lists at matching indexes.
  if (!Trim(motivo).empty() && Trim(motivo) != "00") {
    t.MotivoRejeicaoComando.push_back(motivo);
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(StrToIntDef(motivo, 0))));
  }
}

// Only segment U adds anything here; other segments leave the title untouched.
void TRUDaCaixaEconomicaSICOB::LerSegmentoRetorno240(const std::string& segmento, std::string_view l, TRUDaTitulo& t) {
  if (segmento == "U") {
    LerValoresSegmentoU(l, t, false, ValorCentavos);
    // Each date is stored only when its field is not zero, so an empty field does not wipe a date
    // the title already has.
    if (StrToIntDef(Col(l, 138, 8), 0) != 0) t.DataOcorrencia = ParseDDMMYYYY(Col(l, 138, 8));
    if (StrToIntDef(Col(l, 146, 8), 0) != 0) t.DataCredito = ParseDDMMYYYY(Col(l, 146, 8));
  }
}

}  // namespace boleto
