// Banese's CNAB 240 records: headers, segments P, Q and R of every title numbered by the
// title, trailers with the file's counts, and the return reader of segments T, U and W.
#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBlocosRetorno.h"
#include "boleto/banks/RUDaBancoBanese.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
using TO = TRUDaTipoOcorrencia;

std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Read only by CodigoLiquidacao_Descricao; the CNAB 400 reader stores its settlement code without
// a text.
constexpr tabela::CodigoTexto kLiquidacao[] = {
    {2, "Casa Lotérica"},           {3, "Agências CAIXA"},     {4, "Compensação Eletrônica"},
    {5, "Compensação Convencional"}, {6, "Internet Banking"},   {7, "Correspondente Bancário"},
    {8, "Em Cartório"}};

// The code is the place in the list counted from 1, so "DM" gives "02" and "CPR" gives "25".
// Inserting, removing or reordering an entry changes the codes of the ones after it; a new kind
// can only go at the end. Upper and lower case are equal, and an unknown kind gives "99".
std::string especie240(const std::string& especie) {
  static const char* const kEspecies[] = {"CH",  "DM",  "DMI", "DS", "DSI", "DR", "LC", "NCC", "NCE",
                                          "NCI", "NCR", "NP",  "NPR", "TM", "TS", "NS", "RC", "FAT",
                                          "ND",  "AP",  "ME",  "PC", "NF",  "DD", "CPR"};
  for (std::size_t i = 0; i < std::size(kEspecies); ++i)
    if (SameText(especie, kEspecies[i])) return IntZero(static_cast<std::int64_t>(i) + 1, 2);
  return "99";
}

std::string inscricao(const TRUDaCedente& c) { return c.TipoInscricao == TRUDaPessoaCedente::pFisica ? "1" : "2"; }

// A dd/mm/yy date of a return line; null for "00/00/00" or anything unreadable.
rtl::Date dataRetorno(const std::string& dia, const std::string& mes, const std::string& ano) {
  // Zeros are caught here because they are the usual way of leaving a date blank; the null result
  // lets the caller tell "no date" from a real one.
  if (dia == "00" && mes == "00" && ano == "00") return {};
  return ParseDDMMYY(dia + mes + ano);
}

// A zero-filled number of a return field wider than the layout's nosso número: the
// padding zeros are not digits of the number.
std::string semZerosExcedentes(std::string n, std::size_t maximo) {
  // With a maximum of 9, "000000012345678" becomes "012345678": stripping stops at the maximum, so
  // zeros within the nine places stay. A longer number whose first digit is not zero is left at
  // its full length.
  n = Trim(n);
  while (n.size() > maximo && n[0] == '0') n.erase(0, 1);
  return n;
}
}  // namespace

std::string TRUDaBancoBanese::CodigoLiquidacao_Descricao(int codigo) {
  const char* s = tabela::Texto(kLiquidacao, codigo);
  return s != nullptr ? s : "";
}

// Clears the base counters and the three of this class. It runs at the start of the header and at
// the end of the trailer, so a new counter of the remittance belongs here to be cleared at both
// ends.
void TRUDaBancoBanese::ZerarContadoresRemessa() {
  TRUDaBancoClass::ZerarContadoresRemessa();
  fRegLote = 0;
  fQtRegLote = 0;
  fValorTotalDocs = rtl::Decimal();
}

// Produces the file header and the header of the single lot, 0001. Both are returned as one
// string, which matters to the trailer: it derives the number of titles from the number of entries
// in the list, not from the number of lines.
std::string TRUDaBancoBanese::GerarRegistroHeader240(int numeroRemessa) {
  // A remittance abandoned before its trailer leaves nothing for this one.
  ZerarContadoresRemessa();
  const TRUDaCedente& c = Cedente();
  // Read once, so that the date in the file header and the one in the lot header agree even if the
  // records are built around midnight.
  const rtl::DateTime agora = DataHoraRemessa();
  const std::string banco = IntZero(Numero, 3);
  const std::string documento = fiscal::DocumentoSemMascara(c.CNPJCPF());

  TRegistroCNAB a("header de arquivo", nullptr);
  // Positions count from 1 and the fields leave no gaps, up to 212 + 29, which closes the record
  // at 240. Homologacao changes nothing but the text at 192, aligned to the right in 20 places.
  a(1, 3, banco, "Banco")(4, 4, "0000", "Lote")(8, 1, "0", "Registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 1, inscricao(c), "Tipo de inscrição")(19, 14, PadLeft(documento, 14, '0'), "CNPJ/CPF")
   (33, 20, PadLeft(c.Convenio, 20, '0'), "Convênio")(53, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")
   (58, 1, PadLeft(c.AgenciaDigito, 1, '0'), "Dígito da agência")(59, 12, PadLeft(c.Conta(), 12, '0'), "Conta")
   (71, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")(72, 1, " ", "Branco")(73, 30, PadRight(c.Nome, 30), "Nome")
   (103, 30, PadRight("BANESE", 30), "Nome do banco")(133, 10, Replicate(' ', 10), "Brancos")(143, 1, "1", "Remessa")
   (144, 8, FormatDateTime(agora, "ddmmyyyy"), "Data")(152, 6, FormatDateTime(agora, "hhnnss"), "Hora")
   (158, 6, IntZero(numeroRemessa, 6), "Número da remessa")(164, 3, "101", "Versão do arquivo")
   (167, 5, "00000", "Densidade")(172, 20, Replicate(' ', 20), "Brancos")
   (192, 20, PadLeft(RUDaBoleto().Homologacao ? "REMESSA-TESTE" : "REMESSA-PRODUCAO", 20), "Ambiente")
   (212, 29, Replicate(' ', 29), "Brancos");

  TRegistroCNAB l("header de lote", nullptr);
  // Carries the same assignor and remittance number as the file header, but the document has 15
  // places instead of 14, which moves the fields after it by one. The two chains cannot share
  // positions.
  l(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Registro")(9, 1, "R", "Operação")(10, 2, "01", "Serviço")
   (12, 2, "  ", "Brancos")(14, 3, "060", "Versão do lote")(17, 1, " ", "Branco")(18, 1, inscricao(c), "Tipo de inscrição")
   (19, 15, PadLeft(documento, 15, '0'), "CNPJ/CPF")(34, 20, PadLeft(c.Convenio, 20, '0'), "Convênio")
   (54, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")(59, 1, PadLeft(c.AgenciaDigito, 1, '0'), "Dígito da agência")
   (60, 12, PadLeft(c.Conta(), 12, '0'), "Conta")(72, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (73, 1, " ", "Branco")(74, 30, PadLeft(c.Nome, 30), "Nome")(104, 80, Replicate(' ', 80), "Brancos")
   (184, 8, IntZero(numeroRemessa, 8), "Número da remessa")(192, 8, FormatDate(agora.date, "ddmmyyyy"), "Data")
   (200, 8, "00000000", "Data do crédito")(208, 33, Replicate(' ', 33), "Brancos");
  return a.Texto(240) + "\r\n" + l.Texto(240);
}

// Writes the segments P, Q and R of one title as a single string of three lines. Conditions that
// several fields depend on are computed once beforehand, so that a code and its date or amount
// cannot disagree.
std::string TRUDaBancoBanese::GerarRegistroTransacao240(TRUDaTitulo& t) {
  // The layout has no movement codes of its own: every segment would say "registration",
  // so an instruction for a registered title is refused rather than sent as a new one.
  if (t.OcorrenciaOriginal.Tipo != TO::toRemessaRegistrar)
    throw ERUDaBoletoException("Banese CNAB 240: só a entrada de títulos é prevista no layout; título " +
                               t.NossoNumero() + " com outra ocorrência de remessa");
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  const std::string banco = IntZero(Numero, 3);
  const std::string movimento = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
  const std::string nn = Trim(t.NossoNumero()).empty() ? Replicate('0', 20)
                                                         : PadLeft(Copy(Digits(t.NossoNumero()), 3, 17), 20, '0');
  // A CodigoMora on the title wins, reduced to its first character; otherwise a positive amount
  // gives "1" and no interest gives "3". Date and amount follow the amount alone: CodigoMora "2"
  // with a zero amount sends code 2 with zeros in both.
  std::string codigoJuros = "3";
  if (!t.CodigoMora().empty()) codigoJuros = Copy(t.CodigoMora(), 1, 1);
  else if (t.ValorMoraJuros.isPositive()) codigoJuros = "1";
  const bool juros = t.ValorMoraJuros.isPositive();
  const bool desconto = t.ValorDesconto.isPositive();
  // The protest code at 221 is "1" only with a protest date and a positive number of days;
  // otherwise it is "3" and the days are "00".
  const bool protesto = !t.DataProtesto().isNull() && t.DiasDeProtesto() > 0;
  // A write-off date counts only when it is later than the due date. Due on 10/03 and written off
  // on 30/03 gives "020"; without such a date the field says "060".
  const bool baixa = !t.DataBaixa.isNull() && t.DataBaixa > t.Vencimento();
  // Together with baixa this decides position 224. It is "2" only when the protest date is later
  // than the due date and no write-off term applies, and "1" in the other cases.
  const bool semProtesto = t.DataProtesto().isNull() || !(t.DataProtesto() > t.Vencimento());
  const bool multa = t.PercentualMulta.isPositive();
  // With a fine but no date of its own, the fine starts on the day after the due date: due on
  // 10/03/2025 gives "11032025". Without a fine the field stays at zeros even if DataMulta is
  // filled in.
  std::string dataMulta = "00000000";
  if (multa && !t.DataMulta.isNull()) dataMulta = FormatDate(t.DataMulta, "ddmmyyyy");
  else if (multa && !t.Vencimento().isNull()) dataMulta = FormatDate(t.Vencimento().addDays(1), "ddmmyyyy");
  const std::string diasProtesto = protesto ? NumeroSemCorte(t.DiasDeProtesto(), 2) : std::string("00");
  const std::string diasBaixa = baixa ? NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataBaixa), 3) : std::string("060");
  // The three segments share this number, so the second title has 00002 in P, Q and R. The counter
  // itself moves only at the end of the method.
  const std::string registro = IntZero(fRegLote + 1, 5);

  TRegistroCNAB p("segmento P", &t);
  // The company's own field at 196 takes SeuNumero, or NumeroDocumento when that is empty, filled
  // with zeros on the left. An amount or date whose condition is false is sent as zeros, never as
  // blanks.
  p(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Registro")(9, 5, registro, "Sequencial")
   (14, 1, "P", "Segmento")(15, 1, " ", "Branco")(16, 2, movimento, "Movimento")
   (18, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")(23, 1, PadLeft(c.AgenciaDigito, 1, '0'), "Dígito da agência")
   (24, 12, PadLeft(c.Conta(), 12, '0'), "Conta")(36, 1, PadLeft(c.ContaDigito, 1, '0'), "Dígito da conta")
   (37, 1, " ", "Branco")(38, 20, nn, "Nosso número")(58, 5, "11122", "Carteira e cadastramento")
   (63, 15, PadRight(t.NumeroDocumento, 15), "Número do documento")
   (78, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(86, 15, cents(t.ValorDocumento(), 15), "Valor")
   (101, 5, "00000", "Agência cobradora")(106, 1, " ", "Branco")(107, 2, especie240(t.EspecieDoc), "Espécie")
   (109, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (110, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Emissão")(118, 1, PadLeft(codigoJuros, 1), "Código dos juros")
   (119, 8, juros ? DataOuZeros(t.DataMoraJuros, "ddmmyyyy") : std::string("00000000"), "Data dos juros")
   (127, 15, juros ? cents(t.ValorMoraJuros, 15) : Replicate('0', 15), "Juros")(142, 1, desconto ? "1" : "0", "Desconto")
   (143, 8, desconto ? DataOuZeros(t.DataDesconto, "ddmmyyyy") : std::string("00000000"), "Data do desconto")
   (151, 15, desconto ? cents(t.ValorDesconto, 15) : Replicate('0', 15), "Valor do desconto")
   (166, 15, cents(t.ValorIOF, 15), "IOF")(181, 15, cents(t.ValorAbatimento, 15), "Abatimento")
   (196, 25, PadLeft(t.SeuNumero.empty() ? t.NumeroDocumento : t.SeuNumero, 25, '0'), "Uso da empresa")
   (221, 1, protesto ? "1" : "3", "Protesto")(222, 2, diasProtesto, "Dias de protesto")
   (224, 1, semProtesto || baixa ? "1" : "2", "Baixa")(225, 3, diasBaixa, "Dias para baixa")(228, 2, "09", "Moeda")
   (230, 10, Replicate('0', 10), "Contrato")(240, 1, "1", "Uso livre");

  TRegistroCNAB q("segmento Q", &t);
  // Names and address are aligned to the right, unlike in the CNAB 400 record, which aligns them
  // to the left. A payer that is not a company goes as type 1, with no third code. The guarantor's
  // type is "0" when the name is empty, even if a document is present.
  q(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Registro")(9, 5, registro, "Sequencial")
   (14, 1, "Q", "Segmento")(15, 1, " ", "Branco")(16, 2, movimento, "Movimento")
   (18, 1, s.Pessoa == TRUDaPessoa::pJuridica ? "2" : "1", "Tipo do pagador")
   (19, 15, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 15, '0'), "CNPJ/CPF do pagador")
   (34, 40, PadLeft(s.NomeSacado, 40), "Nome")
   (74, 40, PadLeft(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (114, 15, PadLeft(s.Bairro, 15), "Bairro")(129, 8, PadLeft(Digits(s.CEP), 8, '0'), "CEP")
   (137, 15, PadLeft(s.Cidade, 15), "Cidade")(152, 2, PadLeft(s.UF, 2), "UF")
   (154, 1, g.NomeAvalista.empty() ? "0" : g.Pessoa == TRUDaPessoa::pJuridica ? "2" : "1", "Tipo do avalista")
   (155, 15, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 15, '0'), "CNPJ/CPF do avalista")
   (170, 40, PadLeft(g.NomeAvalista, 40), "Avalista")(210, 23, Replicate('0', 23), "Banco correspondente")
   (233, 8, Replicate(' ', 8), "Brancos");

  TRegistroCNAB r("segmento R", &t);
  // PercentualMulta carries the value in both modes, and MultaValorFixo only changes the code from
  // 2 to 1. A value of 2.00 is sent as 200 in 15 places.
  r(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "3", "Registro")(9, 5, registro, "Sequencial")
   (14, 1, "R", "Segmento")(15, 1, " ", "Branco")(16, 2, movimento, "Movimento")(18, 48, Replicate('0', 48), "Descontos 2 e 3")
   (66, 1, multa ? (t.MultaValorFixo ? "1" : "2") : "0", "Código da multa")(67, 8, dataMulta, "Data da multa")
   (75, 15, multa ? IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 15) : Replicate('0', 15), "Multa")
   (90, 110, Replicate(' ', 110), "Brancos")(200, 29, Replicate('0', 29), "Débito")(229, 2, "  ", "Brancos")
   (231, 1, "0", "Aviso")(232, 9, Replicate(' ', 9), "Brancos");

  std::string texto = p.Texto(240) + "\r\n" + q.Texto(240) + "\r\n" + r.Texto(240);
  // The counters move only after the three records have been built, so a title refused by an
  // exception is neither numbered nor added to the totals. fQtRegLote counts lines, three per
  // title, while fRegLote counts titles.
  ++fRegLote;
  fQtRegLote += 3;
  fValorTotalDocs += t.ValorDocumento();
  return texto;
}

// Closes the lot and the file from the counters. It relies on the list holding one entry for the
// headers and one per title, and nothing else yet: five titles make six entries, and size minus
// one gives 5.
std::string TRUDaBancoBanese::GerarRegistroTrailler240(TStringList& remessa) {
  const std::string banco = IntZero(Numero, 3);
  TRegistroCNAB l("trailer de lote", nullptr);
  // The lot count adds its own header and trailer to the segments, and the file count below adds
  // the two file records as well. Five titles have 15 segments, so the lot says 17 and the file
  // 19.
  l(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "5", "Registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, IntZero(fQtRegLote + 2, 6), "Registros do lote")
   (24, 6, IntZero(static_cast<std::int64_t>(remessa.size()) - 1, 6), "Títulos")
   (30, 17, cents(fValorTotalDocs, 17), "Valor dos títulos")(47, 69, Replicate('0', 69), "Zeros")
   (116, 125, Replicate(' ', 125), "Brancos");
  TRegistroCNAB a("trailer de arquivo", nullptr);
  a(1, 3, banco, "Banco")(4, 4, "9999", "Lote")(8, 1, "9", "Registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 6, "000001", "Lotes")(24, 6, IntZero(fQtRegLote + 4, 6), "Registros")(30, 6, "000000", "Zeros")
   (36, 205, Replicate(' ', 205), "Brancos");
  // Comes after both records have taken their figures; clearing earlier would send zeros.
  ZerarContadoresRemessa();
  return l.Texto(240) + "\r\n" + a.Texto(240);
}

// Needs at least one line. The file header gives bank, name, branch and account, and the lot
// header on the second line gives the dates and the document.
void TRUDaBancoBanese::LerHeaderRetorno240(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  if (Col(h, 1, 3) != "047") throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string nome = Trim(Col(h, 73, 30));
  const std::string agencia = Trim(Col(h, 53, 5));
  const std::string conta = Trim(Col(h, 59, 5));
  const std::string contaDigito = Col(h, 64, 1);
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 158, 6), 0));
  const std::string_view lote = retorno.size() > 1 ? retorno[1] : std::string_view();
  // The fields are ddmmyyyy and the century is skipped: day at 192, month at 194 and the last two
  // digits of the year at 198, so "15032024" is read as 15, 03 and 24.
  b.DataArquivo = dataRetorno(Col(lote, 192, 2), Col(lote, 194, 2), Col(lote, 198, 2));
  b.DataCreditoLanc = dataRetorno(Col(lote, 200, 2), Col(lote, 202, 2), Col(lote, 206, 2));
  // The field has 15 places. A company uses the last 14 and a person the last 11, and the type
  // registered for the assignor decides which.
  const std::string documento = c.TipoInscricao == TRUDaPessoaCedente::pJuridica ? Right(Trim(Col(lote, 19, 15)), 14)
                                                                                 : Right(Trim(Col(lote, 23, 11)), 11);
  // Must run before the assignor is changed below; afterwards the file would be compared with its
  // own data. The account is passed with its digit attached.
  ValidarDadosRetorno(agencia, conta + contaDigito, documento, true);
  if (b.LeCedenteRetorno) {
    c.TipoInscricao = StrToIntDef(Col(lote, 18, 1), 0) == 1 ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    c.Nome = nome;
    c.SetCNPJCPF(documento);
    c.SetAgencia(agencia);
    c.AgenciaDigito = "0";
    c.SetConta(conta);
    c.ContaDigito = contaDigito;
    c.CodigoCedente = conta + contaDigito;
  }
}

// Fills the title from segment T. Two steps depend on earlier ones: the reason text needs the
// occurrence type, and the fallback for an empty SeuNumero needs the nosso número.
void TRUDaBancoBanese::LerSegmentoTRetorno240(std::string_view l, TRUDaTitulo& t) {
  t.SeuNumero = Trim(Col(l, 106, 25));
  t.NumeroDocumento = Col(l, 59, 11);
  const std::string ocorrencia = Col(l, 16, 2);
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(ocorrencia, 0)));
  t.Sacado().NomeSacado = Col(l, 149, 40);
  const rtl::Date vencimento = dataRetorno(Col(l, 74, 2), Col(l, 76, 2), Col(l, 80, 2));
  // A due date left blank in the file does not erase the one the title already has.
  if (!vencimento.isNull()) t.SetVencimento(vencimento);
  t.SetValorDocumento(ValorCentavos(l, 82, 15));
  t.ValorDespesaCobranca = ValorCentavos(l, 199, 15);
  t.SetNossoNumero(semZerosExcedentes(Col(l, 42, 15), static_cast<std::size_t>(TamanhoMaximoNossoNum)));
  t.SetCarteira(Col(l, 40, 2));
  // Zeros in the bank field are recorded as bank 104, and a field that is not a number as -1, so
  // the two cases stay apart.
  const std::int64_t bancoLiquidacao = StrToIntDef(Col(l, 97, 3), -1);
  t.Liquidacao.Banco = bancoLiquidacao == 0 ? 104 : static_cast<int>(bancoLiquidacao);
  t.Liquidacao.Agencia = Col(l, 100, 5);
  t.Liquidacao.Origem.clear();
  // Positions 214 and 215 change meaning with the occurrence: a settlement code for these three, a
  // rejection reason for the four tested further down. "02" is "Casa Lotérica" with occurrence 06
  // and "CODIGO DO REGISTRO DETALHE INVALIDO" with 03. The two groups must not overlap.
  if (ocorrencia == "06" || ocorrencia == "09" || ocorrencia == "17") {
    t.CodigoLiquidacao = Col(l, 214, 2);
    t.CodigoLiquidacaoDescricao = CodigoLiquidacao_Descricao(static_cast<int>(StrToIntDef(t.CodigoLiquidacao, 0)));
    const std::int64_t forma = StrToIntDef(Col(l, 216, 2), 0);
    t.Liquidacao.FormaPagto = forma == 1 ? "Dinheiro" : forma == 2 ? "Cheque" : "";
  }
  // True for an empty text as well as for one made only of zeros. The nosso número then identifies
  // the title in both fields, replacing the document number read above.
  if (t.SeuNumero.find_first_not_of('0') == std::string::npos) {
    t.SeuNumero = t.NossoNumero();
    t.NumeroDocumento = t.NossoNumero();
  }
  if (ocorrencia == "02" || ocorrencia == "03" || ocorrencia == "26" || ocorrencia == "30") {
    const std::int64_t motivo = StrToIntDef(Col(l, 214, 2), 0);
    // Zero means no reason and adds nothing. Otherwise code and text are added together, so these
    // two lists can be paired by index. The code loses its leading zero, "08" becoming "8". The
    // text is empty for a type that has no reason table.
    if (motivo != 0) {
      t.MotivoRejeicaoComando.push_back(std::to_string(motivo));
      t.DescricaoMotivoRejeicaoComando.push_back(
          CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(motivo)));
    }
  }
}

// Handles segments U and W; other letters leave the title untouched.
void TRUDaBancoBanese::LerSegmentoRetorno240(const std::string& segmento, std::string_view l, TRUDaTitulo& t) {
  if (segmento == "U") {
    LerValoresSegmentoU(l, t, true, ValorCentavos);
    // Tests the first six of the eight digits, which is enough to recognise a date of zeros; the
    // stored date is then kept.
    if (StrToIntDef(Col(l, 138, 6), 0) != 0) t.DataOcorrencia = ParseDDMMYYYY(Col(l, 138, 8));
    if (StrToIntDef(Col(l, 146, 6), 0) != 0) t.DataCredito = ParseDDMMYYYY(Col(l, 146, 8));
  } else if (segmento == "W") {
    const std::string motivo = Col(l, 29, 2);
    t.MotivoRejeicaoComando.push_back(motivo);
    // A reason that is not a number stops the reading with a message that quotes it, ahead of the
    // StrToInt below.
    if (!IsInteger(motivo))
      throw ERUDaBoletoException("Motivo \"" + motivo + "\" do segmento W não é um número");
    // The type comes from the occurrence code of this same line and is used only to choose the
    // table; the title's OcorrenciaOriginal is not changed.
    const TO tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 16, 2), 0)));
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(tipo, static_cast<int>(StrToInt(motivo))));
  }
}

}  // namespace boleto
