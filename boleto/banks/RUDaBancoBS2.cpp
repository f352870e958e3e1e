/*
 * Adapts the Inter bank class to Bs2: its own check digit, free field, occurrence codes, file
 * naming, CNAB 400 records and return reading. MontarCampoNossoNumero joins the title number to
 * the digit from CalcularDigitoVerificador, and both the barcode's free field and the detail
 * record are built on its result. LayoutVersaoArquivo is shared state that changes the check digit
 * and several detail columns, so it has to be set before any title is processed. Barcode assembly
 * and the trailer go directly to TRUDaBancoClass, bypassing Inter.
 */
#include "boleto/banks/RUDaBancoBS2.h"

#include <filesystem>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/banks/TabelaCodigos.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
// Whole cents, zero-filled to n digits, with half cents going to the even neighbour: 10.50 in 13
// columns is 0000000001050.
std::string cents(rtl::Decimal v, std::size_t n) { return IntZero(v.scaled(2, rtl::Rounding::HalfEven), n); }

// Used for reading returns only. A code missing from this table becomes toTipoOcorrenciaNenhum in
// CodOcorrenciaToTipo.
const tabela::CodigoTipo kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado}, {3, TO::toRetornoRegistroRecusado},
    {6, TO::toRetornoLiquidado},          {9, TO::toRetornoBaixaManualConfirmada},
    {10, TO::toRetornoBaixaAutomatica},   {99, TO::toRetornoInstrucaoRejeitada},
};

}  // namespace

// The base constructor runs first with Inter's settings, and the assignments here replace them for
// this bank.
TRUDaBancoBS2::TRUDaBancoBS2(TRUDaBanco& owner) : TRUDaBancoInter(owner) {
  Nome = "Banco Bs2";
  Numero = 218;
  Digito = 6;
  TamanhoMaximoNossoNum = 11;
  TamanhoAgencia = 4;
  TamanhoConta = 8;
  TamanhoCarteira = 2;
  CodigosMoraAceitos = "012";
  // With version 1 the detail record takes its older column variants and a low remainder gives
  // check digit 1. GerarRegistroTransacao400 switches columns above 1, CalcularDigitoVerificador
  // switches from 6 on.
  LayoutVersaoArquivo = 1;
}

std::string TRUDaBancoBS2::GetLocalPagamento() { return "Pagável em qualquer banco, mesmo após vencimento"; }

std::string TRUDaBancoBS2::CalcularDigitoVerificador(const TRUDaTitulo& t) {
  // Modulo keeps its settings and last result between uses, so the defaults are restored first,
  // then the number is loaded, and SomaDigitos is read only after Calcular.
  Modulo.CalculoPadrao();
  Modulo.Documento = t.NossoNumero();
  Modulo.Calcular();
  const int resto = Modulo.SomaDigitos % 11;
  // Remainders 0 and 1 would give 11 and 10, which are not single digits, so they get a fixed one.
  // Otherwise a sum of 40 leaves 7 and the digit is 4.
  if (resto <= 1) return LayoutVersaoArquivo >= 6 ? "0" : "1";
  return std::to_string(11 - resto);
}

std::string TRUDaBancoBS2::MontarCampoNossoNumero(TRUDaTitulo& t) {
  // Drops the first of the 11 characters and appends the check digit, keeping the width at 11:
  // 01234567890 is written as 1234567890 plus its digit. The digit itself is computed over the
  // full number, including the dropped character.
  return Copy(t.NossoNumero(), 2, 10) + CalcularDigitoVerificador(t);
}

std::string TRUDaBancoBS2::MontarCampoCodigoCedente(TRUDaTitulo&) {
  return Cedente().Agencia() + "/" + Cedente().CodigoCedente;
}

std::string TRUDaBancoBS2::DefineCampoLivreCodigoBarras(TRUDaTitulo& t) {
  // Fills the 25 positions of the free field: 3 fixed, 10 for the beneficiary code, 11 for the
  // title number with its digit, and the final 8.
  return "001" + PadLeft(Cedente().CodigoCedente, 10, '0') + MontarCampoNossoNumero(t) + "8";
}

// The base barcode around this bank's free field; a title without nosso número gives a
// short field and the barcode is refused.
std::string TRUDaBancoBS2::MontarCodigoBarras(TRUDaTitulo& t) { return TRUDaBancoClass::MontarCodigoBarras(t); }

TO TRUDaBancoBS2::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  // The variable starts without a value and is read only when the lookup reports a match.
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toTipoOcorrenciaNenhum;
}

std::string TRUDaBancoBS2::TipoOcorrenciaToCod(TO v) {
  // Only this type differs from Inter's table; the other types get whatever code Inter gives them.
  return v == TO::toRetornoBaixaSimples ? "09" : TRUDaBancoInter::TipoOcorrenciaToCod(v);
}

std::string TRUDaBancoBS2::EspecieDocToCod(const std::string& especie) {
  const std::string e = UpperCase(especie);
  // The comparison ignores case, and kinds other than DM and DS are sent as 9.
  return e == "DM" ? "0" : e == "DS" ? "6" : "9";
}

std::string TRUDaBancoBS2::CodToEspecieDoc(const std::string& codigo) {
  // A code that is not a number counts as 0 and therefore reads as DM.
  const std::int64_t n = StrToIntDef(codigo, 0);
  return n == 0 ? "DM" : n == 1 ? "DS" : "OUT";
}

std::string TRUDaBancoBS2::CalcularNomeArquivoRemessa() {
  namespace fs = std::filesystem;
  TRUDaBoleto& b = RUDaBoleto();
  // A name chosen by the caller wins and is returned even if that file already exists.
  if (!b.NomeArqRemessa.empty()) return (fs::path(b.DirArqRemessa) / b.NomeArqRemessa).string();
  const std::string prefixo = "BS2_REM_" + FormatDate(DataHoraRemessa().date, "ddmmyyyy") + "_";
  // Takes the first free number of the day: with 00 and 01 on disk the name ends in _02.rem. The
  // file is not created here, so a second call before it is written returns the same name. After
  // 99 the day has no names left and the method throws.
  for (int n = 0; n <= 99; ++n) {
    const fs::path nome = fs::path(b.DirArqRemessa) / (prefixo + IntZero(n, 2) + ".rem");
    std::error_code ec;
    // With the error code passed in, a failed lookup does not throw but returns false, and the
    // name is then taken as free.
    if (!fs::exists(nome, ec)) return nome.string();
  }
  throw ERUDaBoletoException("Todos os nomes de arquivo de remessa do dia já existem em: " + b.DirArqRemessa);
}

// --- CNAB 400 --------------------------------------------------------------------------

void TRUDaBancoBS2::GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) {
  fNumeroRemessa = numeroRemessa;
  const TRUDaCedente& c = Cedente();
  TRegistroCNAB r("header", nullptr);
  r(1, 11, "01REMESSA01", "Identificação")(12, 15, PadRight("COBRANCA", 15), "Serviço")
   (27, 14, PadRight(fiscal::DocumentoSemMascara(c.CNPJCPF()), 14), "CNPJ/CPF")(41, 6, Replicate(' ', 6), "Brancos")
   (47, 30, PadRight(c.Nome, 30), "Nome")(77, 3, IntZero(Numero, 3), "Banco")(80, 15, PadRight("BS2", 15), "Nome do banco")
   (95, 8, FormatDate(DataHoraRemessa().date, "ddmmyyyy"), "Data de gravação")(103, 17, Replicate('0', 17), "Zeros")
   (120, 3, PadLeft(DensidadeGravacao, 3, '0'), "Densidade")(123, 164, Replicate(' ', 164), "Brancos")
   (287, 3, IntZero(LayoutVersaoArquivo, 3), "Versão do layout")(290, 100, Replicate(' ', 100), "Brancos")
   (390, 5, PadLeft(std::to_string(fNumeroRemessa), 5, '0'), "Número da remessa")(395, 6, "000001", "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
}

void TRUDaBancoBS2::GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) {
  const TRUDaSacado& s = t.Sacado();
  const TRUDaSacadoAvalista& g = s.SacadoAvalista();
  // The missing document is tested first, so a guarantor without one is sent as 0 whatever its
  // person type says.
  const std::string tipoAvalista = g.CNPJCPF.empty()                      ? "0"
                                   : g.Pessoa == TRUDaPessoa::pFisica   ? "1"
                                   : g.Pessoa == TRUDaPessoa::pJuridica ? "2"
                                                                        : "9";
  // PercentualMulta holds either a percentage or, with MultaValorFixo, an amount. Two decimals
  // suit both: 2.00 becomes 200, written as 0200 in the percentage column or as 000000000200 in
  // the value column, while the column not in use gets zeros.
  const std::int64_t multa = t.PercentualMulta.scaled(2, rtl::Rounding::HalfEven);
  // Above version 1, column 148 carries M, the fine at 195 goes blank and column 206 holds the
  // rebate. In version 1 that last column holds the payment deadline instead, 8 digits of date and
  // 5 zeros to fill the same 13.
  const bool versao2 = LayoutVersaoArquivo > 1;
  const std::string pessoa = s.Pessoa == TRUDaPessoa::pFisica     ? "01"
                             : s.Pessoa == TRUDaPessoa::pJuridica ? "02"
                                                                  : "99";
  TRegistroCNAB r("detalhe tipo 1", &t);
  r(1, 1, "1", "Identificação")(2, 10, Replicate('0', 10), "Zeros")(12, 5, Replicate(' ', 5), "Brancos")
   (17, 1, tipoAvalista, "Tipo do avalista")
   (18, 14, PadLeft(fiscal::DocumentoSemMascara(g.CNPJCPF), 14, '0'), "CNPJ/CPF do avalista")
   (32, 3, "   ", "Brancos")(35, 25, PadRight(t.SeuNumero, 25), "Uso da empresa")
   (60, 11, MontarCampoNossoNumero(t), "Nosso número")(71, 10, PadLeft(Cedente().CodigoCedente, 10, '0'), "Código")
   (81, 10, Replicate(' ', 10), "Brancos")(91, 1, t.MultaValorFixo ? "1" : "2", "Código da multa")
   (92, 12, t.MultaValorFixo ? IntZero(multa, 12) : Replicate('0', 12), "Valor da multa")
   (104, 4, t.MultaValorFixo ? "0000" : IntZero(multa, 4), "Percentual da multa")
   (108, 2, PadLeft(Trim(t.Carteira()), 2, '0'), "Carteira")
   (110, 2, t.OcorrenciaOriginal.Tipo == TO::toRemessaBaixar ? "09" : "01", "Ocorrência")
   (112, 10, PadRight(t.NumeroDocumento, 10), "Número do documento")
   (122, 8, DataOuZeros(t.Vencimento(), "ddmmyyyy"), "Vencimento")(130, 13, cents(t.ValorDocumento(), 13), "Valor")
   (143, 5, Replicate(' ', 5), "Brancos")(148, 1, versao2 ? "M" : "0", "Modalidade")
   (149, 1, EspecieDocToCod(t.EspecieDoc), "Espécie")(150, 1, t.Aceite == TRUDaAceiteTitulo::atSim ? "A" : "N", "Aceite")
   (151, 8, DataOuZeros(t.DataDocumento, "ddmmyyyy"), "Data de emissão")(159, 2, "  ", "Brancos")
   (161, 1, "0", "Zero")(162, 12, cents(t.ValorMoraJuros, 12), "Juros")
   (174, 8, t.ValorDesconto.isPositive() ? DataOuZeros(t.DataDesconto, "ddmmyyyy") : "00000000", "Data do desconto")
   (182, 13, cents(t.ValorDesconto, 13), "Desconto")
   (195, 11, versao2 ? Replicate(' ', 11) : IntZero(multa, 11), "Percentual da multa")
   (206, 13, versao2 ? cents(t.ValorAbatimento, 13) : DataOuZeros(std::as_const(t).Adicionais().DataLimitePagto, "ddmmyyyy") + "00000",
    "Abatimento ou data limite")
   (219, 2, pessoa, "Tipo de inscrição do pagador")
   (221, 14, PadLeft(fiscal::DocumentoSemMascara(s.CNPJCPF), 14, '0'), "CNPJ/CPF do pagador")
   (235, 40, PadRight(RemoveAccents(s.NomeSacado), 40), "Nome")
   (275, 40, PadRight(RemoveAccents(s.Logradouro), 40), "Endereço")
   (315, 12, PadRight(RemoveAccents(s.Bairro), 12), "Bairro")(327, 8, PadRight(Digits(s.CEP), 8), "CEP")
   (335, 15, PadRight(RemoveAccents(s.Cidade), 15), "Cidade")(350, 2, PadRight(RemoveAccents(s.UF), 2), "UF")
   (352, 40, PadRight(RemoveAccents(s.NomeSacado), 40), "Sacador")(392, 2, "00", "Zeros")(394, 1, "0", "Zero")
   (395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(r.Texto(400)));
  // Only wallet 41 is followed by the record with the payer's e-mail and the invoice key. Just the
  // first key of the list is sent, or 44 zeros when there is none.
  if (Trim(t.Carteira()) != "41") return;
  TRegistroCNAB e("e-mail e NF-e tipo 2", &t);
  e(1, 1, "2", "Identificação")(2, 120, PadRight(s.Email, 120), "E-mail")(122, 229, Replicate(' ', 229), "Brancos")
   (351, 44, t.ListaDadosNFe().Empty() ? Replicate('0', 44) : PadLeft(t.ListaDadosNFe()[0].ChaveNFe, 44, '0'),
    "Chave da NF-e")(395, 6, IntZero(static_cast<std::int64_t>(remessa.size()) + 1, 6), "Sequencial");
  remessa.push_back(MaiusculasDoRegistro(e.Texto(400)));
}

// Names the base class explicitly, so that any trailer of Inter's is not used.
void TRUDaBancoBS2::GerarRegistroTrailler400(TStringList& remessa) { TRUDaBancoClass::GerarRegistroTrailler400(remessa); }

// --- return ----------------------------------------------------------------------------

void TRUDaBancoBS2::LerHeaderRetorno400(const TArquivoRetorno& retorno) {
  const std::string_view h = retorno[0];
  // The fallback of -1 matches no bank, so blank or non-numeric columns are refused just like
  // another bank's number.
  if (StrToIntDef(Col(h, 77, 3), -1) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  b.DataArquivo = ParseDDMMYYYY(Col(h, 95, 8));
}

void TRUDaBancoBS2::LerDetalheRetorno400(std::string_view l, TRUDaTitulo& t, TOcorrenciasRetorno&) {
  // Both references are read from the same ten columns, although the remittance sends them in
  // separate fields.
  t.SeuNumero = Trim(Col(l, 120, 10));
  t.NumeroDocumento = Trim(Col(l, 120, 10));
  t.SetNossoNumero(Col(l, 60, 11));
  t.SetCarteira(Col(l, 108, 2));
  // An unreadable code becomes 0, which the table does not list, so the title ends with
  // toTipoOcorrenciaNenhum.
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Col(l, 110, 2), 0)));
  t.EspecieDoc = CodToEspecieDoc(Col(l, 175, 1));
  t.SetValorDocumento(ValorCentavos(l, 154, 13));
  t.ValorRecebido = ValorCentavos(l, 253, 13);
  t.DataOcorrencia = ParseDDMMYYYY(Col(l, 112, 8));
  // Zeros or blanks leave the title's due date as it was, and the credit date below follows the
  // same rule.
  if (StrToIntDef(Col(l, 146, 8), 0) > 0) t.SetVencimento(ParseDDMMYYYY(Col(l, 146, 8)));
  if (StrToIntDef(Col(l, 81, 8), 0) > 0) t.DataCredito = ParseDDMMYYYY(Col(l, 81, 8));
}

}  // namespace boleto
