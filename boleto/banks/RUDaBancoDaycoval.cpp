/*
 * Writes and reads CNAB 400 collection files for bank 707 and builds the barcode and printed
 * number of its titles. In a remittance each title appends a detail, then an optional message
 * record, then one record for each of its NF-e, all numbered from the current size of the line
 * list, so the header has to be in the list first. The check digit, whose input depends on the
 * wallet, feeds the barcode and the printed field. The layout version chooses the wallet code
 * written and where a return holds the nosso número. Reading a detail ends with its rejection
 * reasons, which need the occurrence type already set.
 */
#include "boleto/banks/RUDaBancoDaycoval.h"

#include <filesystem>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
// Turns an amount into whole cents, zero-filled to n digits. An exact half goes to the even cent:
// 12.345 becomes 1234, and with n = 13 the field is 0000000001234.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Wallets whose check digit leaves the agency out. The comparison is with the exact three
// characters, so a wallet stored with other padding is treated as one that includes the agency.
bool carteiraSemAgencia(const std::string& carteira) {
  static const char* const kCarteiras[] = {"116", "117", "119", "134", "135", "136", "104", "147", "105",
                                           "212", "166", "113", "126", "131", "145", "150", "168"};
  for (const char* c : kCarteiras)
    if (carteira == c) return true;
  return false;
}

}  // namespace

// The sizes agree with the 25-digit free field of the barcode: agency 4, wallet 3, operation 7,
// nosso número 10 and its check digit. TamanhoNumeroDocumento is also the width read for the
// document number in a return.
TRUDaBancoDaycoval::TRUDaBancoDaycoval(TRUDaBanco& owner) : TRUDaBancoClass(owner) {
  Digito = 2;
  Nome = "Banco Daycoval";
  Numero = 707;
  TamanhoMaximoNossoNum = 10;
  TamanhoAgencia = 4;
  TamanhoConta = 7;
  TamanhoCarteira = 3;
  TamanhoNumeroDocumento = 10;
}

std::string TRUDaBancoDaycoval::GetLocalPagamento() { return "Pagavel em toda rede bancaria"; }

// With agency 0001 and number 123, wallet 121 gives 0001 121 0000000123 without the spaces. Wallet
// 116 is in the list, so it gives only 116 0000000123.
std::string TRUDaBancoDaycoval::DoctoDigitoNossoNumero(const TRUDaTitulo& t) {
  const std::string nn = PadLeft(t.NossoNumero(), 10, '0');
  return carteiraSemAgencia(t.Carteira()) ? t.Carteira() + nn : Cedente().Agencia() + t.Carteira() + nn;
}

// Modulo 10 with multipliers 1 and 2, starting from 2. The settings replace those of CalculoPadrao
// and so must come after it, and Documento must be filled before Calcular.
std::string TRUDaBancoDaycoval::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  Modulo.CalculoPadrao();
  Modulo.MultiplicadorInicial = 1;
  Modulo.MultiplicadorFinal = 2;
  Modulo.MultiplicadorAtual = 2;
  Modulo.FormulaDigito = TRUDaCalcDigFormula::frModulo10;
  Modulo.Documento = DoctoDigitoNossoNumero(t);
  Modulo.Calcular();
  return std::to_string(Modulo.DigitoFinal);
}

std::string TRUDaBancoDaycoval::MontarCodigoBarras(TRUDaTitulo& t) {
  const TRUDaCedente& c = Cedente();
  // The free field has its 25 digits only with a 4-digit agency, a 3-digit wallet and a
  // 7-digit operation; anything else is refused with the barcode.
  return CodigoBarrasComDigito(IntZero(Numero, 3) + "9" + FatorDeVencimento(t.Vencimento()) + ValorCodigoBarras(t) +
                               c.Agencia() + t.Carteira() + c.Operacao + PadLeft(t.NossoNumero(), 10, '0') +
                               CalcularDigitoVerificador(t));
}

// The digit may cover the agency although the printed text does not show it, so the same wallet
// and number can print different digits under different agencies.
std::string TRUDaBancoDaycoval::MontarCampoNossoNumero(TRUDaTitulo& t) {
  return t.Carteira() + "/" + PadLeft(t.NossoNumero(), 10, '0') + "-" + CalcularDigitoVerificador(t);
}

int TRUDaBancoDaycoval::TamanhoNossoNumeroArquivo() {
  // Versions 3 and 4 return eight digits; version 6, and any version the bank has not
  // defined, the whole ten.
  return LayoutVersaoArquivo == 3 || LayoutVersaoArquivo == 4 ? 8 : 10;
}

// Must agree with TamanhoNossoNumeroArquivo: eight digits are columns 86 to 93 in version 3 and 84
// to 91 in version 4, and ten digits are columns 63 to 72 otherwise. Without
// LerNossoNumeroCompleto the start is column 63 in every version.
int TRUDaBancoDaycoval::DefinePosicaoNossoNumeroRetorno() {
  if (!RUDaBoleto().LerNossoNumeroCompleto) return 63;
  return LayoutVersaoArquivo == 3 ? 86 : LayoutVersaoArquivo == 4 ? 84 : 63;
}

void TRUDaBancoDaycoval::DefineRejeicaoComplementoRetorno(std::string_view linha, TRUDaTitulo& t) {
  // Reads four two-character codes, at columns 378, 380, 382 and 384, skipping blank and "00"
  // ones. Code and text are added together to keep the two lists aligned, and the text is chosen
  // by the title's occurrence type.
  for (std::size_t k = 0; k < 4; ++k) {
    const std::string m = Trim(Col(linha, 378 + 2 * k, 2));
    if (m.empty() || m == "00") continue;
    t.MotivoRejeicaoComando.push_back(m);
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, m));
  }
}

std::string TRUDaBancoDaycoval::CalcularNomeArquivoRemessa() {
  namespace fs = std::filesystem;
  TRUDaBoleto& b = RUDaBoleto();
  // A name set by the caller is used as it is, with no test for an existing file.
  if (!b.NomeArqRemessa.empty()) return (fs::path(b.DirArqRemessa) / b.NomeArqRemessa).string();
  // Only day and month enter the name: on 5 March the default prefix gives 2HQ0503, and the first
  // file is 2HQ05031.txt. Files left in the folder from the same day of another year therefore
  // count as taken.
  const std::string prefixo =
      (b.PrefixArqRemessa.empty() ? "2HQ" : b.PrefixArqRemessa) + FormatDate(DataHoraRemessa().date, "ddmm");
  // Takes the lowest free number, so a deleted file's number is used again. Nothing is created
  // here: until the file is written, a second call returns the same name.
  for (int n = 1; n <= 9999; ++n) {
    const fs::path nome = fs::path(b.DirArqRemessa) / (prefixo + std::to_string(n) + ".txt");
    // With the error code, exists does not throw; if the folder cannot be examined it answers
    // false and the name is accepted, leaving the failure to whoever opens the file.
    std::error_code ec;
    if (!fs::exists(nome, ec)) return nome.string();
  }
  throw ERUDaBoletoException("Todos os nomes de arquivo de remessa do dia já existem em: " + b.DirArqRemessa);
}

// The bank takes no CNAB 240 remittance: a file of headers and empty lines is refused.
std::string TRUDaBancoDaycoval::GerarRegistroHeader240(int) { RecusarRemessa(TRUDaLayoutRemessa::c240); }

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoDaycoval::GerarRegistroHeader400(int, TStringList& remessa) {
  // The remittance number is not written in this layout, hence the unnamed parameter. The fixed
  // sequence 000001 requires this to be the first line of the list.
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 20, PadRight(c.CodigoCedente, 20), "Código da empresa")(47, 30, PadRight(c.Nome, 30), "Nome")
   (77, 3, "707", "Banco")(80, 15, PadRight("BANCO DAYCOVAL", 15), "Nome do banco")
   (95, 6, FormatDate(DataHoraRemessa().date, "ddmmyy"), "Data de gravação")(101, 294, Replicate(' ', 294), "Brancos")
   (395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

std::string TRUDaBancoDaycoval::MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) {
  // The empty string tells the caller that the title needs no message record, so no sequence
  // number is used up.
  if (t.Mensagem.empty()) return {};
  std::string texto = "20";
  // At most four messages of 69 columns follow the two-character start, 278 columns in all; the
  // rest up to 394 is blank. A fifth message is not written.
  for (std::size_t i = 0; i < 4 && i < t.Mensagem.size(); ++i) texto += PadRight(t.Mensagem[i], 69);
  TRegistroCNAB r("mensagens tipo 2", &t);
  r(1, 394, PadRight(texto, 394), "Mensagens")(395, 6, IntZero(nRegistro, 6), "Sequencial");
  return r.Texto(400);
}

void TRUDaBancoDaycoval::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaCedente& c = Cedente();
  const TRUDaSacado& s = t.Sacado();
  std::string ocorrencia;
  // Types without a case are sent as "01", the code used for registering, so a new instruction
  // needs its own case here.
  switch (t.OcorrenciaOriginal.Tipo) {
    case TO::toRemessaBaixar: ocorrencia = "02"; break;
    case TO::toRemessaConcederAbatimento: ocorrencia = "04"; break;
    case TO::toRemessaCancelarAbatimento: ocorrencia = "05"; break;
    case TO::toRemessaAlterarVencimento: ocorrencia = "06"; break;
    case TO::toRemessaAlterarUsoEmpresa: ocorrencia = "07"; break;
    case TO::toRemessaAlterarSeuNumero: ocorrencia = "08"; break;
    case TO::toRemessaProtestar: ocorrencia = "09"; break;
    case TO::toRemessaNaoProtestar: ocorrencia = "10"; break;
    case TO::toRemessaDispensarJuros: ocorrencia = "11"; break;
    case TO::toRemessaSustarProtesto: ocorrencia = "18"; break;
    default: ocorrencia = "01"; break;
  }
  std::string especie = t.EspecieDoc;
  if (SameText(especie, "DM")) especie = "01";
  else if (SameText(especie, "RC")) especie = "05";
  else if (SameText(especie, "DS")) especie = "12";
  else if (SameText(especie, "OU")) especie = "99";
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica     ? "01"
                             : s.Pessoa == TRUDaPessoa::pJuridica ? "02"
                                                                  : "03";
  // The file takes the last eight of the ten digits: 1234567890 is written as 34567890. The first
  // two are lost, so numbers that differ only there look the same in this field.
  const std::string nn8 = Copy(PadLeft(t.NossoNumero(), 10, '0'), 3, 8);
  // The code written follows LayoutVersaoLote, with anything but 3 or 4 sent as 6, while the
  // return methods look at LayoutVersaoArquivo. The two settings have to agree for a bank that
  // answers in the version it was sent.
  const std::string codigoVersao = LayoutVersaoLote == 3 ? "3" : LayoutVersaoLote == 4 ? "4" : "6";
  // Version 4 repeats the eight digits behind five zeros to fill the 13 columns; the others leave
  // them blank.
  const std::string textoVersao = LayoutVersaoLote == 4 ? "00000" + nn8 : Replicate(' ', 13);
  // The protest term, in whole days after the due date.
  const std::string diasProtesto =
      DaySerial(t.DataProtesto()) != 0 && t.DataProtesto() > t.Vencimento()
          ? NumeroSemCorte(DaysBetween(t.Vencimento(), t.DataProtesto()), 2)
          : "00";
  // Start columns and widths follow on without gaps from 1 to 400, so a changed width shifts all
  // the fields after it.
  TRegistroCNAB r("detalhe tipo 1", &t);
  r(1, 1, "1", "Identificação")(2, 2, PadLeft(CodigoTipoInscricaoCedente(), 2, '0'), "Tipo de inscrição")
   (4, 14, PadLeft(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14, '0'), "CNPJ/CPF")
   (18, 20, PadRight(c.CodigoCedente, 20), "Código da empresa")(38, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")
   (63, 8, nn8, "Nosso número")(71, 13, textoVersao, "Nosso número do banco")(84, 24, Replicate(' ', 24), "Brancos")
   (108, 1, codigoVersao, "Carteira")(109, 2, ocorrencia, "Ocorrência")
   (111, 10, PadRight(t.NumeroDocumento.empty() ? t.SeuNumero : t.NumeroDocumento, 10), "Número do documento")
   (121, 6, DataOuZeros(t.Vencimento(), "ddmmyy"), "Vencimento")(127, 13, cents(t.ValorDocumento(), 13), "Valor")
   (140, 3, "707", "Banco")(143, 5, "00000", "Agência cobradora")
   // A kind outside the table is written as typed, in its two positions.
   (148, 2, PadRight(especie, 2), "Espécie")(150, 1, "N", "Aceite")
   (151, 6, DataOuZeros(t.DataDocumento, "ddmmyy"), "Data de emissão")(157, 4, "0000", "Instruções")
   (161, 13, Replicate('0', 13), "Juros")(174, 6, DataOuZeros(t.DataDesconto, "ddmmyy"), "Data do desconto")
   (180, 13, cents(t.ValorDesconto, 13), "Desconto")(193, 26, Replicate('0', 26), "Zeros")
   (219, 2, pessoa, "Tipo de inscrição do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 30, PadRight(s.NomeSacado, 30), "Nome")(265, 10, Replicate(' ', 10), "Brancos")
   (275, 40, PadRight(s.Logradouro + " " + s.Numero + " " + s.Complemento, 40), "Endereço")
   (315, 12, PadRight(s.Bairro, 12), "Bairro")(327, 8, PadRight(Digits(s.CEP), 8, '0'), "CEP")
   (335, 15, PadRight(s.Cidade, 15), "Cidade")(350, 2, PadRight(s.UF, 2), "UF")
   (352, 30, PadRight(s.SacadoAvalista().NomeAvalista, 30), "Avalista")(382, 10, Replicate(' ', 10), "Brancos")
   (392, 2, diasProtesto, "Dias de protesto")(394, 1, "0", "Moeda")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
  // Must run after the detail is pushed, since the sequence comes from the list's size: for the
  // first title the header is 1, the detail 2 and the message record 3.
  std::string tipo2 = MontaInstrucoesCNAB400(t, static_cast<int>(remessa.size()) + 1);
  if (!tipo2.empty()) remessa.push_back(MaiusculasDoRegistro(std::move(tipo2)));
  // The NF-e records close the title's group and continue its numbering.
  if (!t.ListaDadosNFe().Empty()) GerarRegistrosNFe(t, remessa);
}

void TRUDaBancoDaycoval::GerarRegistrosNFe(const TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaListadeNFes& notas = t.ListaDadosNFe();
  // Each NF-e gets its own record, and the size is read again on every turn, so the sequence grows
  // by one per note. The 44-digit access key is filled with zeros on the left when shorter.
  for (int i = 0; i < notas.Count(); ++i) {
    const TRUDaDadosNFe& n = notas[i];
    TRegistroCNAB r("NF-e tipo 4", &t);
    r(1, 1, "4", "Identificação")(2, 15, PadRight(n.NumNFe, 15), "Número da NF-e")
     (17, 13, cents(n.ValorNFe, 13), "Valor da NF-e")(30, 8, DataOuZeros(n.EmissaoNFe, "ddmmyyyy"), "Emissão")
     (38, 44, PadLeft(n.ChaveNFe, 44, '0'), "Chave da NF-e")(82, 313, Replicate(' ', 313), "Brancos")
     (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
    remessa.push_back(r.Texto(400));
  }
}

// --- return ----------------------------------------------------------------------------

void TRUDaBancoDaycoval::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  // The number is put back before the header check, which compares the file's bank with it.
  Numero = 707;
  Nome = "Banco Daycoval";
  const std::string_view h = retorno[0];
  // A bank field that is not numeric reads as -1 and is refused too.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();
  const std::string codigo = Trim(Col(h, 27, 20));
  const std::string nome = Trim(Col(h, 47, 30));
  // The assignor's inscription is the first detail's: a file without movement (a header
  // and its trailer) has none, and the assignor's stays as it is.
  const std::string_view segunda =
      retorno.size() > 1 && Col(retorno[1], 1, 1) == "1" ? retorno[1] : std::string_view();
  const bool fisica = StrToIntDef(Col(segunda, 2, 2), 0) == 1;
  // The field ends at column 17 in both cases, so an 11-digit CPF starts at column 7 and a
  // 14-digit CNPJ at column 4.
  const std::string documento = fisica ? Col(segunda, 7, 11) : Col(segunda, 4, 14);
  // Both codes are zero-filled to 20 before the comparison, so "123" and "000123" match. The
  // exception comes before anything is stored in the boleto or the assignor.
  if (!b.LeCedenteRetorno && PadLeft(codigo, 20, '0') != PadLeft(c.CodigoCedente, 20, '0'))
    throw ERUDaBoletoException("Código da Empresa do arquivo inválido.");
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 109, 5), 0));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));
  if (!segunda.empty()) c.TipoInscricao = fisica ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
  if (b.LeCedenteRetorno) {
    if (!segunda.empty()) c.SetCNPJCPF(Trim(documento));
    c.CodigoCedente = codigo;
    c.Nome = nome;
  }
}

void TRUDaBancoDaycoval::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  t.SeuNumero = Col(l, 38, 25);
  t.NumeroDocumento = Col(l, 117, static_cast<std::size_t>(TamanhoNumeroDocumento));
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 109, 2), 0)));
  t.DataOcorrencia = ParseDDMMYY(Col(l, 111, 6));
  // Day "00" stands for no due date in the line, and the title then keeps its own.
  if (Col(l, 147, 2) != "00") t.SetVencimento(ParseDDMMYY(Col(l, 147, 6)));
  t.SetValorDocumento(ValorCentavos(l, 153, 13));
  t.ValorIOF = ValorCentavos(l, 215, 13);
  t.ValorAbatimento = ValorCentavos(l, 228, 13);
  t.ValorDesconto = ValorCentavos(l, 241, 13);
  t.ValorMoraJuros = ValorCentavos(l, 267, 13);
  t.ValorRecebido = ValorCentavos(l, 254, 13);
  t.ValorDespesaCobranca = ValorCentavos(l, 176, 13);
  t.SetNossoNumero(DefineNossoNumeroRetorno(l));
  t.SetCarteira(Col(l, 83, 3));
  t.Adicionais().NossoNumeroCorrespondente = Col(l, 95, 13);
  const std::string carac = Col(l, 108, 1);
  // A code other than 1 to 5 leaves CaracTitulo as it was.
  if (carac == "1") t.CaracTitulo = TRUDaCaracTitulo::tcSimples;
  else if (carac == "2") t.CaracTitulo = TRUDaCaracTitulo::tcVinculada;
  else if (carac == "3") t.CaracTitulo = TRUDaCaracTitulo::tcCaucionada;
  else if (carac == "4") t.CaracTitulo = TRUDaCaracTitulo::tcDescontada;
  else if (carac == "5") t.CaracTitulo = TRUDaCaracTitulo::tcDiretaEspecial;
  // A bank field that is not a number is stored as -1, which keeps it apart from a real zero.
  t.Liquidacao.Banco = static_cast<int>(StrToIntDef(Col(l, 166, 3), -1));
  t.Liquidacao.Agencia = Col(l, 169, 4);
  // This reader fills neither origin nor payment form, so both are emptied and nothing from
  // earlier use of the title remains.
  t.Liquidacao.Origem.clear();
  t.Liquidacao.FormaPagto.clear();
  // Comes last because the reason texts depend on the occurrence type read above.
  DefineRejeicaoComplementoRetorno(l, t);
}

}  // namespace boleto
