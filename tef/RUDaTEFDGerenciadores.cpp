/*
 * Builds the payment managers that differ from one another by their paths, kind and name. Each
 * Criar function passes its constants through one helper to the TRUDaTEFDArquivos constructor,
 * which stores them with the base's setters, and the caller owns the returned object. Auttar has a
 * class of its own because its program path depends on the environment and its requests may need
 * an extra field.
 */
#include "tef/RUDaTEFDGerenciadores.h"

#include <cstdlib>

#include "platform/rtl/text.h"

namespace tef {

// The setters run after the base constructor, so these values replace whatever paths it chose. The
// name is moved into the base and must not be read in this body.
TRUDaTEFDArquivos::TRUDaTEFDArquivos(TRUDaTEFD& owner, TRUDaTEFDTipo tipo, std::string name,
                                     const std::string& arqReq, const std::string& arqTemp,
                                     const std::string& arqSTS, const std::string& arqResp,
                                     const std::string& gpExeName)
    : TRUDaTEFDClassTXT(owner, tipo, std::move(name)) {
  SetArqReq(arqReq);
  SetArqTemp(arqTemp);
  SetArqSTS(arqSTS);
  SetArqResp(arqResp);
  SetGPExeName(gpExeName);
}

namespace {
// Six text arguments of the same type follow the kind, so a swapped pair still compiles. The order
// is name, request, temporary, status, answer, program.
std::unique_ptr<TRUDaTEFDClass> arquivos(TRUDaTEFD& o, TRUDaTEFDTipo t, const char* nome, const char* req,
                                         const char* tmp, const char* sts, const char* resp, const char* exe) {
  return std::make_unique<TRUDaTEFDArquivos>(o, t, nome, req, tmp, sts, resp, exe);
}
// getenv returns null for an unset variable, and building a std::string from null is undefined
// behaviour. Unset and empty therefore both come back as "".
std::string ambiente(const char* nome) {
  const char* v = std::getenv(nome);
  return v ? v : "";
}
}  // namespace

// The usual layout: request and temporary file in req, status and answer in resp, and the program
// one level above.
std::unique_ptr<TRUDaTEFDClass> CriarDial(TRUDaTEFD& o) {
  return arquivos(o, TRUDaTEFDTipo::gpTefDial, "TEF_DIAL", "C:\\TEF_DIAL\\req\\intpos.001",
                  "C:\\TEF_DIAL\\req\\intpos.tmp", "C:\\TEF_DIAL\\resp\\intpos.sts", "C:\\TEF_DIAL\\resp\\intpos.001",
                  "C:\\TEF_DIAL\\tef_dial.exe");
}
std::unique_ptr<TRUDaTEFDClass> CriarDisc(TRUDaTEFD& o) {
  return arquivos(o, TRUDaTEFDTipo::gpTefDisc, "TEF_Disc", "C:\\TEF_Disc\\req\\intpos.001",
                  "C:\\TEF_Disc\\req\\intpos.tmp", "C:\\TEF_Disc\\resp\\intpos.sts", "C:\\TEF_Disc\\resp\\intpos.001",
                  "C:\\TEF_Disc\\tef_Disc.exe");
}
// The temporary path has a lower-case drive letter, which Windows treats as the same drive.
std::unique_ptr<TRUDaTEFDClass> CriarHiper(TRUDaTEFD& o) {
  return arquivos(o, TRUDaTEFDTipo::gpHiperTef, "HiperTEF", "C:\\HiperTEF\\req\\IntPos.001",
                  "c:\\HiperTEF\\req\\IntPos.tmp", "C:\\HiperTEF\\resp\\IntPos.sts", "C:\\HiperTEF\\resp\\IntPos.001",
                  "C:\\HiperTEF\\HiperTEF.exe");
}
std::unique_ptr<TRUDaTEFDClass> CriarGpu(TRUDaTEFD& o) {
  return arquivos(o, TRUDaTEFDTipo::gpTefGpu, "TEF_GPU", "C:\\TEF_GPU\\req\\intpos.001",
                  "C:\\TEF_GPU\\req\\intpos.tmp", "C:\\TEF_GPU\\resp\\intpos.sts", "C:\\TEF_GPU\\resp\\intpos.001",
                  "C:\\TEF_GPU\\GPU.exe");
}
// All four exchange files share one folder and one extension, so only their base names keep them
// apart.
std::unique_ptr<TRUDaTEFDClass> CriarGoodCard(TRUDaTEFD& o) {
  return arquivos(o, TRUDaTEFDTipo::gpGoodCard, "GoodCard", "C:\\good\\getreq.dat", "C:\\good\\gettemp.dat",
                  "C:\\good\\getstat.dat", "C:\\good\\getresp.dat", "C:\\good\\GETGoodMed.exe");
}
// The answer folder is rsp here, not resp, and the program sits in bin.
std::unique_ptr<TRUDaTEFDClass> CriarFoxWin(TRUDaTEFD& o) {
  return arquivos(o, TRUDaTEFDTipo::gpFoxWin, "FwTEF", "C:\\FwTEF\\req\\intpos.001", "C:\\FwTEF\\req\\intpos.tmp",
                  "C:\\FwTEF\\rsp\\intpos.sts", "C:\\FwTEF\\rsp\\intpos.001", "C:\\FwTEF\\bin\\FwTEF.exe");
}
// The folder and program names have nothing in common with the manager's name, so the paths cannot
// be derived from it.
std::unique_ptr<TRUDaTEFDClass> CriarPetroCard(TRUDaTEFD& o) {
  return arquivos(o, TRUDaTEFDTipo::gpPetrocard, "PetroCard", "C:\\CardTech\\req\\intpos.001",
                  "C:\\CardTech\\req\\intpos.tmp", "C:\\CardTech\\resp\\intpos.sts", "C:\\CardTech\\resp\\intpos.001",
                  "C:\\CardTech\\sac.exe");
}
std::unique_ptr<TRUDaTEFDClass> CriarCrediShop(TRUDaTEFD& o) {
  return arquivos(o, TRUDaTEFDTipo::gpCrediShop, "CrediShop", "C:\\tef_cshp\\req\\intpos.001",
                  "C:\\tef_cshp\\req\\intpos.tmp", "C:\\tef_cshp\\resp\\intpos.sts", "C:\\tef_cshp\\resp\\intpos.001",
                  "C:\\tef_cshp\\vpos_tef.exe");
}
// The status file is told from the answer by its .ok extension, and the program lives in a
// different root folder from the exchange files.
std::unique_ptr<TRUDaTEFDClass> CriarConvCard(TRUDaTEFD& o) {
  return arquivos(o, TRUDaTEFDTipo::gpConvCard, "ConvCard", "C:\\ger_convenio\\tx\\crtsol.001",
                  "C:\\ger_convenio\\tx\\crtsol.tmp", "C:\\ger_convenio\\rx\\crtsol.ok",
                  "C:\\ger_convenio\\rx\\crtsol.001", "C:\\ger_convcard\\convcard.exe");
}
std::unique_ptr<TRUDaTEFDClass> CriarCliSitefModular(TRUDaTEFD& o) {
  return arquivos(o, TRUDaTEFDTipo::gpCliSiTefModular, "CliSiTefModular", "C:\\Client\\req\\intpos.001",
                  "C:\\Client\\req\\intpos.tmp", "C:\\Client\\resp\\intpos.sts", "C:\\Client\\resp\\intpos.001",
                  "C:\\Client\\ClientSiTef.exe");
}
// Uses the same four exchange files as CriarDial; only kind, name and program differ. A change to
// the Dial paths may therefore need repeating here.
std::unique_ptr<TRUDaTEFDClass> CriarDirecao(TRUDaTEFD& o) {
  return arquivos(o, TRUDaTEFDTipo::gpTefDirecao, "TEF_Direcao", "C:\\TEF_DIAL\\req\\intpos.001",
                  "C:\\TEF_DIAL\\req\\intpos.tmp", "C:\\TEF_DIAL\\resp\\intpos.sts", "C:\\TEF_DIAL\\resp\\intpos.001",
                  "C:\\DPOS8\\Bin\\GPDirecao.exe");
}

// Takes both folders as parameters instead of reading the environment, so the choice can be
// exercised with any values. With an empty x86 and "C:\Program Files" as pf, as on 32-bit Windows,
// the result is "C:\Program Files\Auttar\IntegradorTEF-IP.exe".
std::string TRUDaTEFDAuttar::ProgramaPadrao(const std::string& x86, const std::string& pf) {
  std::string base = rtl::Trim(x86.empty() ? pf : x86);
  // Without this fallback an empty base would give a path starting at "\Auttar", relative to the
  // current drive.
  if (base.empty()) return "C:\\Program Files (x86)\\Auttar\\IntegradorTEF-IP.exe";
  return base + "\\" + "Auttar" + "\\" + "IntegradorTEF-IP.exe";
}

// The environment is read once, during construction; later changes to it do not move the program
// path. ProgramaPadrao can be called here, before the base exists, because it is static.
TRUDaTEFDAuttar::TRUDaTEFDAuttar(TRUDaTEFD& owner)
    : TRUDaTEFDArquivos(owner, TRUDaTEFDTipo::gpTefAuttar, "TEFAuttar", "C:\\Auttar_TefIP\\req\\intpos.001",
                        "C:\\Auttar_TefIP\\req\\intpos.tmp", "C:\\Auttar_TefIP\\resp\\intpos.sts",
                        "C:\\Auttar_TefIP\\resp\\intpos.001",
                        ProgramaPadrao(ambiente("ProgramFiles(x86)"), ambiente("ProgramFiles"))) {}

void TRUDaTEFDAuttar::FinalizarRequisicao() {
  // Checked first, so that no field is added when no request is open.
  ExigirRequisicaoIniciada();
  const std::string& h = Req().Header();
  // Field 99 marks a CRT or CNF sent while earlier answers are still pending. The first card of a
  // receipt finds the list empty and goes unmarked; a second card, with one answer pending, gets
  // "1". An ADM is left unmarked either way. The mark must be written before the base call, which
  // finishes the request.
  if ((h == "CRT" || h == "CNF") && !Owner().RespostasPendentes().empty()) Req().GravaInformacao(99, 0, "1");
  TRUDaTEFDArquivos::FinalizarRequisicao();
}

}  // namespace tef
