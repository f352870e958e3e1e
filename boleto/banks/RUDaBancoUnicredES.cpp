/*
 * Writes remittances and reads returns for bank 136 in CNAB 400 and 240, on top of the UNICRED
 * base class, whose constants the constructor replaces. A CNAB 400 title becomes one fixed-column
 * record appended to the remittance list, while in CNAB 240 the two headers are built here and the
 * segments are left to the base class, which takes the interest and protest blocks from overrides.
 * Return reading is delegated too: the size allowed for the nosso número is widened around the
 * call, and the header and detail readers copy columns into the assignor and the titles. Headers,
 * details and readers share the inherited constants, so a change to one of those reaches both
 * directions.
 */
#include "boleto/banks/RUDaBancoUnicredES.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }
// Punctuation is dropped before the conversion, and text without digits gives 0 instead of an
// error.
std::int64_t numero(const std::string& s) { return StrToIntDef(Digits(s), 0); }
// Tells a filled date column from an empty one: blanks and 000000 both give false, so the callers
// skip the parsing and leave the title's date as it was.
bool positivo(const std::string& s) { return StrToIntDef(s, 0) > 0; }

// An empty digit becomes 0, but a longer one is refused instead of cut, since a cut digit would
// name another account and an uncut one would not fit its single column.
std::string digito1(const std::string& d, const char* campo) {
  if (d.empty()) return "0";
  if (Len(d) != 1) throw ERUDaBoletoException(std::string(campo) + " com mais de um caractere: \"" + d + "\"");
  return d;
}

// Sets a value for the time of one call and puts the old one back however it ends.
template <typename T>
class Temporario {
 public:
  // The old value is copied before the new one is moved in. The new value arrives by value, so
  // passing the target itself, as the header does with Nome, is harmless.
  Temporario(T& alvo, T valor) : alvo_(alvo), antigo_(alvo) { alvo_ = std::move(valor); }
  ~Temporario() { alvo_ = std::move(antigo_); }
  // A copy would put the old value back a second time, at the end of its own life.
  Temporario(const Temporario&) = delete;
  Temporario& operator=(const Temporario&) = delete;

 private:
  // Held by reference, so the target must outlive the guard.
  T& alvo_;
  T antigo_;
};
}  // namespace

// The base constructor runs first with its own constants, and these assignments then replace them.
TRUDaBancoUnicredES::TRUDaBancoUnicredES(TRUDaBanco& owner) : TRUDaBancoUnicredRS(owner) {
  Numero = 136;
  Digito = 8;
  Nome = "UNICRED DO BRASIL";
  // Ten positions apply to remittances; the two return readers raise the limit for the length of
  // their call.
  TamanhoMaximoNossoNum = 10;
  TamanhoAgencia = 4;
  TamanhoConta = 10;
  TamanhoCarteira = 2;
  CodParametroMovimento = "000";
  CodigosMoraAceitos = "125";
  ModuloMultiplicadorFinal = 9;
  // With 44 the UNICRED variant is off; it turns on when this field is later set to 944.
  LayoutVersaoLote = 44;
  LayoutVersaoArquivo = 85;
}

std::string TRUDaBancoUnicredES::DoctoDigitoNossoNumero(const TRUDaTitulo& t) { return t.NossoNumero(); }

// The CNAB 400 detail reader below does not ask this hook: it takes the nosso número straight from
// column 46.
int TRUDaBancoUnicredES::DefinePosicaoNossoNumeroRetorno() { return Layout() == TRUDaLayoutRemessa::c240 ? 39 : 71; }

// In CNAB 240 the seu número and the document number come from the same columns, 59 to 73, so both
// receive the same text.
std::string TRUDaBancoUnicredES::DefineSeuNumeroRetorno240(std::string_view linha) {
  return Layout() == TRUDaLayoutRemessa::c240 ? Col(linha, 59, 15) : TRUDaBancoUnicredRS::DefineSeuNumeroRetorno240(linha);
}

// The document is right-aligned in columns 19 to 32. A CPF, marked by 1 in column 18, fills the
// last 11 of them, so reading starts at 22 and skips the three filler positions.
std::string TRUDaBancoUnicredES::DefinerCnpjCPFRetorno240(std::string_view linha) {
  return Col(linha, 18, 1) == "1" ? Col(linha, 22, 11) : Col(linha, 19, 14);
}

std::string TRUDaBancoUnicredES::DefineNumeroDocumentoRetorno240(std::string_view linha) {
  return Layout() == TRUDaLayoutRemessa::c240 ? Col(linha, 59, 15)
                                              : TRUDaBancoUnicredRS::DefineNumeroDocumentoRetorno240(linha);
}

// The eight columns are taken as one code, not split into pairs, and each call adds one entry to
// both lists, even when the columns are blank.
void TRUDaBancoUnicredES::DefineRejeicaoComplementoRetorno(std::string_view linha, TRUDaTitulo& t) {
  const std::string codigo = Trim(Col(linha, 214, 8));
  t.MotivoRejeicaoComando.push_back(codigo);
  t.DescricaoMotivoRejeicaoComando.push_back(CodComplementoMovimento(codigo));
}

// Text that is not a number is looked up as code 0. Other expenses are reset, so a value set
// earlier on the title does not survive this call.
void TRUDaBancoUnicredES::DefineCanalLiquidacaoRetorno240(std::string_view linha, TRUDaTitulo& t) {
  t.CodigoLiquidacao = Col(linha, 108, 3);
  t.CodigoLiquidacaoDescricao = CodigoLiquidacaoDescricao(static_cast<int>(StrToIntDef(t.CodigoLiquidacao, 0)));
  t.ValorOutrasDespesas = rtl::Decimal();
}

std::string TRUDaBancoUnicredES::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
}

// The detail also uses 3 on its own account when the percentage is not positive, together with a
// zero amount.
std::string TRUDaBancoUnicredES::DefineCodigoMulta400(TRUDaCodigoMulta v) {
  switch (v) {
    case TRUDaCodigoMulta::cmValorFixo: return "1";
    case TRUDaCodigoMulta::cmPercentual: return "2";
    default: return "3";
  }
}

// The amount is tested before the type: a daily value of 0.00 gives 5, not 1.
std::string TRUDaBancoUnicredES::DefineCodigoMoraJuros400(TRUDaCodigoJuros v, rtl::Decimal valorMoraJuros) {
  if (valorMoraJuros == rtl::Decimal()) return "5";
  switch (v) {
    case TRUDaCodigoJuros::cjValorDia: return "1";
    case TRUDaCodigoJuros::cjTaxaMensal: return "2";
    case TRUDaCodigoJuros::cjValorMensal: return "3";
    case TRUDaCodigoJuros::cjTaxaDiaria: return "4";
    default: return "5";
  }
}

std::string TRUDaBancoUnicredES::DefineCodigoDesconto400(TRUDaCodigoDesconto v) {
  return v == TRUDaCodigoDesconto::cdValorFixo ? "1" : "0";
}

void TRUDaBancoUnicredES::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  // The base method runs with the replaced name, and the guard restores it even if that call
  // throws. Outside the variant Nome is set to itself, so nothing changes.
  Temporario<std::string> nome(Nome, VarianteUnicred() ? std::string("UNICRED") : Nome);
  TRUDaBancoUnicredRS::GerarRegistroHeader400(numeroRemessa, remessa);
}

std::string TRUDaBancoUnicredES::GerarRegistroHeader240(int numeroRemessa) {
  TRUDaCedente& c = Cedente();
  // When the account digit has two or more characters and the joint agency/account digit is blank,
  // the last character fills the latter: 12 gives 2. This changes the assignor itself, so the
  // value remains after the header is built.
  if (Len(c.ContaDigito) > 1 && Trim(c.DigitoVerificadorAgenciaConta).empty())
    c.DigitoVerificadorAgenciaConta = Right(c.ContaDigito, 1);
  // Read once, so that the dates of both headers agree even around midnight.
  const rtl::DateTime agora = DataHoraRemessa();
  const std::string banco = IntZero(Numero, 3);
  const std::string nomeBanco = VarianteUnicred() ? std::string("UNICRED") : Nome;
  // 944 is just a switch inside the program; the record must carry 044.
  const int versaoLote = VarianteUnicred() ? 44 : LayoutVersaoLote;
  const std::string documento = fiscal::DocumentoSemMascara(c.CNPJCPF());

  // Each call gives start column, width, text and field name. Columns count from 1 and every field
  // starts where the previous one ends, so changing a width means moving all that follow; the last
  // one, 192 plus 49, closes the 240 columns.
  TRegistroCNAB a("header de arquivo", nullptr);
  a(1, 3, banco, "Banco")(4, 4, "0000", "Lote")(8, 1, "0", "Registro")(9, 9, Replicate(' ', 9), "Brancos")
   (18, 1, CodigoTipoInscricaoCedente(), "Tipo de inscrição")(19, 14, PadLeft(documento, 14, '0'), "CNPJ/CPF")
   (33, 20, Replicate(' ', 20), "Brancos")(53, 5, PadLeft(Digits(c.Agencia()), 5, '0'), "Agência")
   (58, 1, PadLeft(CampoDigitoAgencia240(), 1, '0'), "Dígito da agência")
   (59, 14, PadLeft(Trim(CodigoCedenteHeader240()), 14, '0'), "Código do beneficiário")
   (73, 30, PadRight(c.Nome, 30), "Nome")(103, 30, PadRight(nomeBanco, 30), "Nome do banco")
   (133, 10, Replicate(' ', 10), "Brancos")(143, 1, "1", "Remessa")(144, 8, FormatDateTime(agora, "ddmmyyyy"), "Data")
   (152, 6, FormatDateTime(agora, "hhnnss"), "Hora")(158, 6, IntZero(numeroRemessa, 6), "Número da remessa")
   (164, 3, IntZero(LayoutVersaoArquivo, 3), "Versão do arquivo")(167, 5, PadLeft(DensidadeGravacao, 5, '0'), "Densidade")
   (172, 3, "000", "Zeros")(175, 17, "REMESSA-PRODUCAO ", "Uso reservado")(192, 49, Replicate(' ', 49), "Brancos");

  // Widths differ from the file header: the document takes 15 positions instead of 14 and the
  // remittance number 8 instead of 6, so the fields cannot be shared between the two.
  TRegistroCNAB l("header de lote", nullptr);
  l(1, 3, banco, "Banco")(4, 4, "0001", "Lote")(8, 1, "1", "Registro")(9, 1, "R", "Operação")(10, 2, "01", "Serviço")
   (12, 2, "  ", "Brancos")(14, 3, IntZero(versaoLote, 3), "Versão do lote")(17, 1, " ", "Branco")
   (18, 1, CodigoTipoInscricaoCedente(), "Tipo de inscrição")(19, 15, PadLeft(documento, 15, '0'), "CNPJ/CPF")
   (34, 20, Replicate(' ', 20), "Brancos")(54, 5, PadLeft(c.Agencia(), 5, '0'), "Agência")
   (59, 1, PadLeft(CampoDigitoAgencia240(), 1, '0'), "Dígito da agência")(60, 13, PadLeft(c.Conta(), 13, '0'), "Conta")
   (73, 1, PadLeft(CampoDigitoConta240(), 1, '0'), "Dígito da conta")(74, 30, PadRight(c.Nome, 30), "Nome")
   (104, 80, Replicate(' ', 80), "Brancos")(184, 8, IntZero(numeroRemessa, 8), "Número da remessa")
   (192, 8, FormatDate(agora.date, "ddmmyyyy"), "Data")(200, 8, "00000000", "Data do crédito")(208, 2, "00", "Zeros")
   (210, 31, Replicate(' ', 31), "Brancos");
  // Both headers go back as one string with a line break between them.
  return a.Texto(240) + "\r\n" + l.Texto(240);
}

void TRUDaBancoUnicredES::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  // The fixed-value flag overrides the title's penalty code, and the new code stays on the title
  // after the call.
  if (t.MultaValorFixo) t.CodigoMulta = TRUDaCodigoMulta::cmValorFixo;
  const bool multa = t.PercentualMulta.isPositive();
  const std::string codigoMulta = multa ? DefineCodigoMulta400(t.CodigoMulta) : std::string("3");
  std::string valorMulta;
  // The penalty is stored as a percentage, so code 1 needs it turned into money: 2% of 200.00 is
  // 4.00, written 0000000400. Code 2 writes the percentage itself with two decimals, 0000000200.
  // Without a penalty the field is zeros.
  if (multa && codigoMulta == "1")
    valorMulta = IntZero(t.ValorDocumento().percent(t.PercentualMulta, 2, rtl::Rounding::HalfEven).scaled(2), 10);
  else if (multa && codigoMulta == "2")
    valorMulta = IntZero(t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven), 10);
  else
    valorMulta = Replicate('0', 10);
  std::string nossoNumero, digito;
  NossoNumeroEDigitoRemessa(nossoNumero, digito, t);
  const std::string movimento = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
  // Both a date and a positive number of days are needed; otherwise the record carries code 3 and
  // 00 days.
  const bool protesto = !t.DataProtesto().isNull() && t.DiasDeProtesto() > 0;
  // A date before 2000 counts as no discount. Written with a two-digit year, 30/12/1899 would
  // otherwise come out as 301299.
  const bool comDesconto = !t.DataDesconto.isNull() && t.DataDesconto >= rtl::Date{2000, 1, 1};

  TRegistroCNAB r("detalhe tipo 1", &t);
  // The fields cover columns 1 to 400 without gaps. The seu número goes in twice, in 25 positions
  // and cut or padded to 10. The rebate is written just for movement 04, and zeros otherwise. The
  // sequence number is the count of lines already in the list plus one, so the header must be
  // there first: the first title then gets 000002.
  r(1, 1, "1", "Identificação")(2, 5, IntZero(numero(c.Agencia()), 5), "Agência")
   (7, 1, digito1(c.AgenciaDigito, "Dígito da agência"), "Dígito da agência")
   (8, 12, PadLeft(IntZero(numero(c.Conta()), 7), 12, '0'), "Conta")
   (20, 1, digito1(c.ContaDigito, "Dígito da conta"), "Dígito da conta")(21, 1, "0", "Zero")
   (22, 3, IntZero(StrToIntDef(Trim(t.Carteira()), 0), 3), "Carteira")(25, 13, Replicate('0', 13), "Zeros")
   (38, 25, PadRight(t.SeuNumero, 25), "Seu número")(63, 3, "136", "Banco")(66, 2, "00", "Zeros")
   (68, 25, Replicate(' ', 25), "Brancos")(93, 1, "0", "Zero")(94, 1, codigoMulta, "Código da multa")
   (95, 10, valorMulta, "Multa")(105, 1, DefineCodigoMoraJuros400(t.CodigoMoraJuros, t.ValorMoraJuros), "Código dos juros")
   (106, 1, "N", "Negativação")(107, 2, "  ", "Brancos")(109, 2, movimento, "Ocorrência")
   (111, 10, PadRight(t.SeuNumero, 10), "Seu número")(121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")
   (127, 13, cents(t.ValorDocumento(), 13), "Valor")(140, 3, "000", "Zeros")(143, 5, "00000", "Zeros")
   (148, 2, "00", "Zeros")(150, 1, DefineCodigoDesconto400(t.CodigoDesconto), "Código do desconto")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Emissão")(157, 1, "0", "Zero")
   (158, 1, protesto ? CodigoTipoDiasProtesto(t) : std::string("3"), "Protesto")
   (159, 2, protesto ? NumeroSemCorte(t.DiasDeProtesto(), 2) : std::string("00"), "Dias de protesto")
   (161, 13, cents(t.ValorMoraJuros, 13), "Juros")
   (174, 6, comDesconto ? FormatDate(t.DataDesconto, "ddmmyy") : std::string("000000"), "Data do desconto")
   (180, 13, cents(std::as_const(t).Adicionais().ValorDescontoAntDia, 13), "Desconto por dia")
   (193, 11, PadLeft(nossoNumero + digito, 11, '0'), "Nosso número")(204, 2, "00", "Zeros")
   (206, 13, movimento == "04" ? cents(t.ValorAbatimento, 13) : Replicate('0', 13), "Abatimento")
   (219, 2, CodigoTipoPessoaSacado(t), "Tipo do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(s.NomeSacado, 40), "Nome")(275, 40, PadRight(s.Logradouro + " " + s.Numero, 40), "Endereço")
   (315, 12, PadRight(s.Bairro, 12), "Bairro")(327, 8, PadRight(s.CEP, 8), "CEP")(335, 20, PadRight(s.Cidade, 20), "Cidade")
   (355, 2, PadRight(s.UF, 2), "UF")(357, 38, Replicate(' ', 38), "Brancos")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  // The record is added after every field has been built, so a refused title leaves no line behind
  // and the numbering stays continuous.
  remessa.push_back(MaiusculasAcentuadasDoRegistro(r.Texto(400)));
}

std::string TRUDaBancoUnicredES::JurosSegmentoP(const TRUDaTitulo& t) {
  // With code 5 the whole 15-position block is zeros, the code included, and none of the title's
  // interest data is written.
  return CodigoJurosMora(t) == "5" ? Replicate('0', 15) : TRUDaBancoUnicredRS::JurosSegmentoP(t);
}

std::string TRUDaBancoUnicredES::ProtestoSegmentoP(const TRUDaTitulo& t) {
  // Code 3 forces 00 days, giving 300, whatever number of days the title holds.
  const std::string codigo = CodigoNegativacaoProtesto(t);
  return codigo + (codigo == "3" ? std::string("00") : NumeroSemCorte(t.DiasDeProtesto(), 2));
}

std::string TRUDaBancoUnicredES::GerarRegistroTransacao240(TRUDaTitulo& t) {
  // For assignors in SC the document number is cut to its first 10 characters and padded on the
  // left to 15 before the base class builds the segments from the title.
  if (Cedente().UF == "SC") t.NumeroDocumento = PadLeft(Copy(t.NumeroDocumento, 1, 10), 15);
  return TRUDaBancoUnicredRS::GerarRegistroTransacao240(t);
}

// The titles' nosso número is read in 17 positions; the layout's own size is back after
// the reading, also when the file is refused.
void TRUDaBancoUnicredES::LerRetorno400(const TArquivoRetorno& retorno) {
  // Must match the width that LerDetalheRetorno400 passes to SetNossoNumero; change the two
  // together.
  Temporario<int> tamanho(TamanhoMaximoNossoNum, 17);
  // Calls the generic reader directly, passing over the UNICRED base class, unlike the CNAB 240
  // reading below.
  TRUDaBancoClass::LerRetorno400(retorno);
}

void TRUDaBancoUnicredES::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // An unreadable bank number becomes -1 and can't match, so the file is refused before anything
  // is stored.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string codigo = Trim(Col(h, 108, 14));
  const std::string nome = Trim(Col(h, 47, 30));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 101, 7), 0));
  if (positivo(Col(h, 95, 6))) b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));

  // Agency, account and document are taken from the first detail, not from the header. If the
  // second line is missing or is not type 1, the view is empty, and the tests further down then
  // keep the configured document and person type.
  const std::string_view d = retorno.size() > 1 && Col(retorno[1], 1, 1) == "1" ? retorno[1] : std::string_view();
  const std::string agencia = Trim(Col(d, 18, static_cast<std::size_t>(TamanhoAgencia)));
  const std::string conta = Trim(Col(d, 23, 8));
  const std::string contaDigito = Col(d, 31, 1);
  const bool fisica = Col(d, 2, 2) == "01";
  // Same alignment as in CNAB 240: a CPF uses the last 11 of the 14 columns 4 to 17.
  const std::string documento = fisica ? Col(d, 7, 11) : Col(d, 4, 14);
  ValidarDadosRetorno(agencia, conta);
  // Both codes are padded to 14 before comparing, so a configured 123 matches 00000000000123. The
  // checks come before the assignor is overwritten, so a mismatch found here leaves it as
  // configured.
  if (!b.LeCedenteRetorno && PadLeft(c.CodigoCedente, 14, '0') != PadLeft(codigo, 14, '0'))
    throw ERUDaBoletoException("Código da Empresa do arquivo inválido");
  // The file's assignor replaces the configured one only when it is read for it.
  if (b.LeCedenteRetorno) {
    if (!d.empty()) c.TipoInscricao = fisica ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
    // An unreadable document is refused rather than silently ignored.
    if (!d.empty()) c.SetCNPJCPF(documento);
    c.CodigoCedente = codigo;
    c.Nome = nome;
    c.SetAgencia(agencia);
    // The digit is not read from the file; it is set to 0.
    c.AgenciaDigito = "0";
    c.SetConta(conta);
    c.ContaDigito = contaDigito;
  }
}

void TRUDaBancoUnicredES::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 280, 26);
  t.NumeroDocumento = Col(l, 117, 10);
  const std::int64_t instrucao = StrToIntDef(Col(l, 327, 2), 0);
  // An instruction of 2 or more in columns 327 and 328 decides the type through the remittance
  // table: 06 is looked up there. With 00, 01 or blanks the occurrence in columns 109 and 110 is
  // used, through the return table.
  t.OcorrenciaOriginal.Tipo = instrucao >= 2 ? CodOcorrenciaToTipoRemessa(static_cast<int>(instrucao))
                                             : CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  // Five two-character reasons, at 319, 321, 323, 325 and 327; the last shares its columns with
  // the instruction above. Blanks are stored as 00, and 00 gets no description, so the two lists
  // can differ in length and must not be matched by index.
  for (std::size_t pos = 319; pos <= 327; pos += 2) {
    const std::string lido = Col(l, pos, 2);
    const std::string m = lido == "  " ? std::string("00") : lido;
    t.MotivoRejeicaoComando.push_back(m);
    if (m != "00") t.DescricaoMotivoRejeicaoComando.push_back(CodComplementoMovimento(m));
  }
  if (positivo(Col(l, 111, 6))) t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  if (positivo(Col(l, 147, 6))) t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  // Amounts come as whole cents: 0000000012345 is 123.45.
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorRecebido = ValorCentavos(l, 306, 13);
  t.ValorPago = ValorCentavos(l, 254, 13);
  // These 17 positions exceed the usual limit of 10, which is why LerRetorno400 raises it first.
  t.SetNossoNumero(Col(l, 46, 17));
  t.ValorDespesaCobranca = ValorCentavos(l, 182, 7);
  // An unreadable bank gives -1, which keeps it apart from a bank written as 000.
  t.Liquidacao.Banco = static_cast<int>(StrToIntDef(Col(l, 166, 3), -1));
  t.Liquidacao.Agencia = Col(l, 169, 4);
  t.Liquidacao.Origem.clear();
  if (positivo(Col(l, 176, 6))) t.DataCredito = ParseDDMMYY(Col(l, 176, 6));
}

void TRUDaBancoUnicredES::LerRetorno240(const TArquivoRetorno& retorno) {
  // CNAB 240 needs 19 positions rather than 17, and here too the guard restores the limit if the
  // reading throws.
  Temporario<int> tamanho(TamanhoMaximoNossoNum, 19);
  TRUDaBancoUnicredRS::LerRetorno240(retorno);
}

}  // namespace boleto
